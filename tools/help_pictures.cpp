#include "tools/help_pictures.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>

#include "tools/canvas.hpp"
#include "tools/characters.hpp"
#include "tools/scenery.hpp"

namespace art {

namespace {

// The rhythm display's own measures and colours, drawn enlarged in the
// pictures: every shape is laid down on its own at the game's opacity, so
// where two overlap (the bar's ends, a note's frame) they deepen as they do
// on screen.
constexpr double BAR_W = 90;
constexpr double BAR_H = 20;
constexpr double LANE_SPACING = 30;
constexpr double NOTE_W = 25;
constexpr double BORDER = 3;
constexpr double SHAPE_ALPHA = 100 / 255.0;
constexpr double HIT_BAR_ALPHA = 200 / 255.0;
constexpr double ZOOM = 2.6;
// The enlarged bar, centred in the picture.
constexpr double LANE_LEFT = (HELP_WIDTH - BAR_W * ZOOM) / 2;

constexpr Colour FRAME = rgb(120, 80, 60);
constexpr Colour POINTER = rgb(255, 255, 255);
constexpr Colour MOUSE_BODY = rgb(236, 232, 226);
constexpr Colour KEYCAP = rgb(250, 246, 238);
constexpr Colour LABEL = rgb(255, 255, 255);
constexpr Colour LABEL_OUTLINE = rgb(20, 20, 20);
// The face the game writes its texts in.
constexpr const char* TEXT_FACE = "PT Sans Caption";

struct LaneColours {
    Colour fill, edge;
};
constexpr LaneColours LANES[3] = {{palette::LANE_RED, palette::LANE_RED_EDGE},
                                  {palette::LANE_GREEN, palette::LANE_GREEN_EDGE},
                                  {palette::LANE_BLUE, palette::LANE_BLUE_EDGE}};
constexpr const char* KEYS[3] = {"A", "S", "D"};

// Lane 1..3's centre, in display pixels from the bar's left edge.
double lane_centre(int lane) {
    return LANE_SPACING * lane - 15;
}

// Picture x of a display x measured from the bar's left edge.
double picture_x(double display_x) {
    return LANE_LEFT + display_x * ZOOM;
}

void meadow_backdrop(cairo_t* cr, uint64_t seed, double dim) {
    Rng rng(seed);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, HELP_HEIGHT);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::GRASS_LIGHT.r, palette::GRASS_LIGHT.g,
                                     palette::GRASS_LIGHT.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::GRASS.r, palette::GRASS.g, palette::GRASS.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_paint(cr);
    draw_meadow(cr, 0, 0, HELP_WIDTH, HELP_HEIGHT, rng, 1.0);
    if (dim > 0) {
        set_colour(cr, rgb(30, 34, 40), dim);
        cairo_paint(cr);
    }
}

void frame(cairo_t* cr) {
    rounded_rect_path(cr, 3, 3, HELP_WIDTH - 6, HELP_HEIGHT - 6, 14);
    set_colour(cr, FRAME);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    rounded_rect_path(cr, 7, 7, HELP_WIDTH - 14, HELP_HEIGHT - 14, 11);
    set_colour(cr, palette::GOLD, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Paint the corners outside the rounded frame the frame's colour.
    cairo_rectangle(cr, 0, 0, HELP_WIDTH, HELP_HEIGHT);
    rounded_rect_path(cr, 1, 1, HELP_WIDTH - 2, HELP_HEIGHT - 2, 16);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, FRAME);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void place_zindi(cairo_t* cr, double foot_x, double foot_y, double scale, Facing facing) {
    cairo_save(cr);
    cairo_translate(cr, foot_x - ZINDI_FOOT_X * scale, foot_y - ZINDI_FOOT_Y * scale);
    cairo_scale(cr, scale, scale);
    draw_zindi(cr, facing, 0);
    cairo_restore(cr);
}

void place_munchbug(cairo_t* cr, double cx, double cy, double scale, BugColour colour, bool right,
                    int phase) {
    cairo_save(cr);
    cairo_translate(cr, cx - MUNCHBUG_WIDTH / 2.0 * scale, cy - MUNCHBUG_HEIGHT / 2.0 * scale);
    cairo_scale(cr, scale, scale);
    draw_munchbug(cr, colour, right, phase);
    cairo_restore(cr);
}

// A dashed arrow along a curve, with a solid head at the end.
void dashed_arrow(cairo_t* cr, double x0, double y0, double cx1, double cy1, double cx2, double cy2,
                  double x1, double y1, Colour colour) {
    const double dashes[] = {10, 8};
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx1, cy1, cx2, cy2, x1, y1);
    cairo_set_dash(cr, dashes, 2, 0);
    set_colour(cr, palette::OUTLINE, 0.6);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    set_colour(cr, colour);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    double a = std::atan2(y1 - cy2, x1 - cx2);
    cairo_move_to(cr, x1 + 12 * std::cos(a), y1 + 12 * std::sin(a));
    cairo_line_to(cr, x1 + 12 * std::cos(a + 2.4), y1 + 12 * std::sin(a + 2.4));
    cairo_line_to(cr, x1 + 12 * std::cos(a - 2.4), y1 + 12 * std::sin(a - 2.4));
    cairo_close_path(cr);
    fill_outlined(cr, colour, 2);
}

// A short label in the game's own face, white with a dark outline like the
// help texts; `align` -1 left, 0 centre, 1 right of x.
void label(cairo_t* cr, const std::string& text, double x, double baseline, double size,
           int align = 0, Colour fill = LABEL) {
    cairo_save(cr);
    cairo_select_font_face(cr, TEXT_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    double left = align < 0 ? x : align > 0 ? x - e.x_advance : x - e.x_advance / 2;
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, text.c_str());
    set_colour(cr, LABEL_OUTLINE, 0.9);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set_colour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A thin pointer line from a label to the thing it names, ending in a dot.
void leader(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    set_colour(cr, LABEL_OUTLINE, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    set_colour(cr, LABEL);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, x1, y1, 3.5, 0, 2 * PI);
    fill_outlined(cr, LABEL, 1.5, LABEL_OUTLINE);
}

// The display's shapes, in display pixels from the bar's top-left corner,
// inside a context scaled by ZOOM.
void shape_rect(cairo_t* cr, double x, double y, double w, double h, Colour c, double alpha) {
    cairo_rectangle(cr, x, y, w, h);
    set_colour(cr, c, alpha);
    cairo_fill(cr);
}

void shape_frame(cairo_t* cr, double x, double y, double w, double h, Colour c, double alpha) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_rectangle(cr, x + BORDER, y + BORDER, w - 2 * BORDER, h - 2 * BORDER);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, c, alpha);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void shape_disc(cairo_t* cr, double cx, double cy, double r, Colour c, double alpha) {
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    set_colour(cr, c, alpha);
    cairo_fill(cr);
}

// Enters the enlarged display whose bar's top-left corner is at (LANE_LEFT, bar_top).
void enter_display(cairo_t* cr, double bar_top) {
    cairo_save(cr);
    cairo_translate(cr, LANE_LEFT, bar_top);
    cairo_scale(cr, ZOOM, ZOOM);
}

// The hit bar, a pill of three shapes, and the score meter in its lower
// half, as the display draws them.
void hit_bar(cairo_t* cr, double bar_top, double score) {
    enter_display(cr, bar_top);
    shape_rect(cr, 0, 0, BAR_W, BAR_H, palette::HIT_BAR, HIT_BAR_ALPHA);
    shape_disc(cr, 0, BAR_H / 2, BAR_H / 2, palette::HIT_BAR, HIT_BAR_ALPHA);
    shape_disc(cr, BAR_W, BAR_H / 2, BAR_H / 2, palette::HIT_BAR, HIT_BAR_ALPHA);
    double meter = std::floor(score / 100 * BAR_W);
    shape_rect(cr, 0, 10, meter, 10, palette::METER, SHAPE_ALPHA);
    shape_disc(cr, 0, 15, 5, palette::METER, SHAPE_ALPHA);
    shape_disc(cr, meter, 15, 5, palette::METER, SHAPE_ALPHA);
    cairo_restore(cr);
}

// A note line in `lane`, from display y `top` to `bottom` (from the bar's top).
void note_line(cairo_t* cr, double bar_top, int lane, double top, double bottom) {
    enter_display(cr, bar_top);
    double left = lane_centre(lane) - NOTE_W / 2;
    shape_rect(cr, left, top, NOTE_W, bottom - top, LANES[lane - 1].fill, SHAPE_ALPHA);
    shape_frame(cr, left, top, NOTE_W, bottom - top, LANES[lane - 1].edge, SHAPE_ALPHA);
    cairo_restore(cr);
}

// A golden hint over the bar's upper half; `next` adds the yellow frame.
void hint_box(cairo_t* cr, double bar_top, int lane, bool next) {
    enter_display(cr, bar_top);
    double left = lane_centre(lane) - NOTE_W / 2;
    shape_rect(cr, left, 0, NOTE_W, BAR_H / 2, palette::HINT, SHAPE_ALPHA);
    if (next) shape_frame(cr, left, 0, NOTE_W, BAR_H / 2, palette::HINT_EDGE, SHAPE_ALPHA);
    cairo_restore(cr);
}

// A key cap under a lane with its letter in the lane's colours, the way the
// help page writes A, S and D.
void keycap(cairo_t* cr, int lane, double top) {
    double cx = picture_x(lane_centre(lane));
    rounded_rect_path(cr, cx - 20, top + 4, 40, 38, 8);
    set_colour(cr, darker(KEYCAP, 0.35));
    cairo_fill(cr);
    rounded_rect_path(cr, cx - 20, top, 40, 36, 8);
    fill_shaded(cr, KEYCAP, top, top + 36, 2);
    cairo_save(cr);
    cairo_select_font_face(cr, TEXT_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_text_extents_t e;
    cairo_text_extents(cr, KEYS[lane - 1], &e);
    cairo_move_to(cr, cx - e.x_advance / 2, top + 27);
    cairo_text_path(cr, KEYS[lane - 1]);
    set_colour(cr, LANES[lane - 1].edge);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    set_colour(cr, LANES[lane - 1].fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_help_leading(cairo_t* cr) {
    meadow_backdrop(cr, 0x1001, 0);
    Rng rng(0x1002);
    draw_forest_edge(cr, 262, HELP_WIDTH, rng);
    dashed_arrow(cr, 250, 170, 320, 190, 330, 230, 318, 280, palette::CREAM);
    place_munchbug(cr, 80, 60, 1.0, BugColour::Pink, true, 1);
    place_munchbug(cr, 160, 45, 1.0, BugColour::Blue, true, 2);
    place_munchbug(cr, 110, 125, 1.0, BugColour::Yellow, true, 0);
    place_zindi(cr, 210, 205, 1.5, Facing::DownRight);
    for (int i = 0; i < 3; ++i)
        music_note(cr, 250 + i * 26, 80 - i * 14, 14, i % 2 ? palette::CREAM : palette::GOLD, 1);
}

void pointer_arrow(cairo_t* cr, double x, double y, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 24, size / 24);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 22);
    cairo_line_to(cr, 5.5, 17);
    cairo_line_to(cr, 9.5, 25.5);
    cairo_line_to(cr, 13, 24);
    cairo_line_to(cr, 9, 15.5);
    cairo_line_to(cr, 16, 15.5);
    cairo_close_path(cr);
    fill_outlined(cr, POINTER, 2, rgb(20, 20, 20), 1);
    cairo_restore(cr);
}

void computer_mouse(cairo_t* cr, double cx, double top) {
    constexpr double W = 70, H = 104;
    rounded_rect_path(cr, cx - W / 2, top, W, H, 34);
    fill_shaded(cr, MOUSE_BODY, top, top + H, 2.5);
    // The left button lit up: a click starts or stops walking.
    cairo_move_to(cr, cx, top + 1.5);
    cairo_line_to(cr, cx, top + 42);
    cairo_line_to(cr, cx - W / 2 + 1.5, top + 42);
    cairo_arc(cr, cx - W / 2 + 34, top + 34, 32.5, PI, 1.5 * PI);
    cairo_close_path(cr);
    fill_outlined(cr, palette::GOLD, 2);
    cairo_move_to(cr, cx + W / 2 - 1, top + 42);
    cairo_line_to(cr, cx - W / 2 + 1, top + 42);
    set_colour(cr, palette::OUTLINE, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Little click rays.
    for (int i = 0; i < 3; ++i) {
        double a = PI * (1.05 + 0.2 * i);
        cairo_move_to(cr, cx - 14 + 32 * std::cos(a), top + 18 + 32 * std::sin(a));
        cairo_line_to(cr, cx - 14 + 46 * std::cos(a), top + 18 + 46 * std::sin(a));
    }
    set_colour(cr, palette::CREAM);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void draw_help_steering(cairo_t* cr) {
    meadow_backdrop(cr, 0x2001, 0);
    // Dotted trail from Zindi to the pointer.
    const double dots[] = {1, 12};
    cairo_move_to(cr, 120, 200);
    cairo_curve_to(cr, 170, 240, 230, 250, 268, 232);
    cairo_set_dash(cr, dots, 2, 0);
    set_colour(cr, palette::CREAM);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    place_zindi(cr, 100, 250, 1.9, Facing::DownRight);
    glow(cr, 276, 240, 30, palette::CREAM, 0.5);
    pointer_arrow(cr, 272, 226, 40);
    computer_mouse(cr, 345, 40);
}

// Page 3: notes falling in the three lanes to the hit bar, the first one
// waiting on the rest line, a long one to be held, the key under each lane.
void draw_help_lanes(cairo_t* cr) {
    meadow_backdrop(cr, 0x3001, 0.25);
    constexpr double BAR_TOP = 214;
    constexpr double REST = BAR_H / 4;  // the rest line, below the bar's top
    note_line(cr, BAR_TOP, 1, -22, REST);
    note_line(cr, BAR_TOP, 2, -38, -22);
    note_line(cr, BAR_TOP, 3, -78, -38);
    hit_bar(cr, BAR_TOP, 0);
    for (int lane = 1; lane <= 3; ++lane) keycap(cr, lane, 276);
    // The rest line, where the next note waits for its key.
    double rest_y = BAR_TOP + REST * ZOOM;
    const double dashes[] = {5, 4};
    cairo_move_to(cr, picture_x(-8), rest_y);
    cairo_line_to(cr, picture_x(BAR_W + 8), rest_y);
    cairo_set_dash(cr, dashes, 2, 0);
    set_colour(cr, LABEL);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    label(cr, "нота", 14, 150, 15, -1);
    label(cr, "ждёт", 14, 167, 15, -1);
    label(cr, "клавишу", 14, 184, 15, -1);
    leader(cr, 40, 190, picture_x(lane_centre(1) - NOTE_W / 2) + 2, rest_y - 4);
    // A long note: hold its key until it has run out.
    double right = picture_x(lane_centre(3) + NOTE_W / 2) + 6;
    double top = BAR_TOP - 78 * ZOOM, bottom = BAR_TOP - 38 * ZOOM;
    cairo_move_to(cr, right, top + 2);
    cairo_line_to(cr, right + 8, top + 2);
    cairo_line_to(cr, right + 8, bottom - 2);
    cairo_line_to(cr, right, bottom - 2);
    set_colour(cr, LABEL_OUTLINE, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    set_colour(cr, LABEL);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    label(cr, "держи", HELP_WIDTH - 12, (top + bottom) / 2 + 5, 15, 1);
    // Notes fall towards the bar.
    double ax = picture_x(lane_centre(2));
    cairo_move_to(cr, ax - 4, 18);
    cairo_line_to(cr, ax + 4, 18);
    cairo_line_to(cr, ax + 4, 40);
    cairo_line_to(cr, ax + 11, 40);
    cairo_line_to(cr, ax, 54);
    cairo_line_to(cr, ax - 11, 40);
    cairo_line_to(cr, ax - 4, 40);
    cairo_close_path(cr);
    fill_outlined(cr, LABEL, 2, LABEL_OUTLINE);
}

// Page 4: the golden hints once a group has ended: framed on the lane that
// starts the next group, plain on one that starts another.
void draw_help_hints(cairo_t* cr) {
    meadow_backdrop(cr, 0x4001, 0.25);
    constexpr double BAR_TOP = 176;
    hit_bar(cr, BAR_TOP, 40);
    hint_box(cr, BAR_TOP, 1, true);
    hint_box(cr, BAR_TOP, 3, false);
    for (int lane = 1; lane <= 3; ++lane) keycap(cr, lane, 262);
    double x1 = picture_x(lane_centre(1));
    double x3 = picture_x(lane_centre(3));
    label(cr, "следующая", 22, 62, 17, -1, palette::HINT_EDGE);
    label(cr, "группа", 22, 82, 17, -1, palette::HINT_EDGE);
    leader(cr, 60, 90, x1, BAR_TOP + 6);
    label(cr, "другая", HELP_WIDTH - 22, 62, 17, 1, palette::HINT);
    label(cr, "группа", HELP_WIDTH - 22, 82, 17, 1, palette::HINT);
    leader(cr, HELP_WIDTH - 60, 90, x3, BAR_TOP + 6);
    for (auto [dx, dy, size] :
         {std::tuple{-34.0, -14.0, 8.0}, {30.0, -22.0, 6.0}, {-10.0, -34.0, 5.0}})
        sparkle(cr, x1 + dx, BAR_TOP + dy, size, palette::HINT, 1);
}

// Page 5: the purple meter in the bar's lower half filled past the middle,
// and the creatures following Zindi while it stays there.
void draw_help_meter(cairo_t* cr) {
    meadow_backdrop(cr, 0x5001, 0);
    constexpr double BAR_TOP = 40;
    set_colour(cr, rgb(30, 34, 40), 0.4);
    rounded_rect_path(cr, LANE_LEFT - 44, 14, BAR_W * ZOOM + 88, 140, 18);
    cairo_fill(cr);
    hit_bar(cr, BAR_TOP, 75);
    // The middle of the meter, marked below the bar, not on it.
    double half = picture_x(BAR_W / 2);
    double below = BAR_TOP + BAR_H * ZOOM + 5;
    cairo_move_to(cr, half, below);
    cairo_line_to(cr, half - 6, below + 9);
    cairo_line_to(cr, half + 6, below + 9);
    cairo_close_path(cr);
    fill_outlined(cr, LABEL, 1.5, LABEL_OUTLINE);
    label(cr, "50", half, below + 25, 16);
    label(cr, "больше 50 — хрумпеты идут за Зинди", HELP_WIDTH / 2.0, 146, 15, 0,
          lighter(palette::METER, 0.65));
    // Zindi in her aura, the Munchbugs following.
    constexpr double CX = 230, CY = 248;
    cairo_arc(cr, CX, CY, 70, 0, 2 * PI);
    cairo_pattern_t* ring = cairo_pattern_create_radial(CX, CY, 40, CX, CY, 72);
    cairo_pattern_add_color_stop_rgba(ring, 0, 1, 0.83, 0.47, 0.05);
    cairo_pattern_add_color_stop_rgba(ring, 0.85, 1, 0.83, 0.47, 0.35);
    cairo_pattern_add_color_stop_rgba(ring, 1, 1, 0.6, 0.66, 0.0);
    cairo_set_source(cr, ring);
    cairo_pattern_destroy(ring);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        double a = 2 * PI * i / 8 + 0.3;
        if (i % 2)
            sparkle(cr, CX + 62 * std::cos(a), CY + 62 * std::sin(a), 6, palette::GOLD, 1);
        else
            music_note(cr, CX + 62 * std::cos(a), CY + 62 * std::sin(a), 11, palette::GOLD, 1);
    }
    place_zindi(cr, CX, CY + 40, 1.1, Facing::DownLeft);
    place_munchbug(cr, CX + 80, CY - 28, 0.9, BugColour::Blue, false, 1);
    place_munchbug(cr, CX + 110, CY + 22, 0.9, BugColour::Brown, false, 3);
    place_munchbug(cr, CX + 150, CY - 8, 0.85, BugColour::Pink, false, 0);
    place_munchbug(cr, 66, 206, 0.85, BugColour::Yellow, true, 2);
    dashed_arrow(cr, 92, 226, 115, 246, 135, 254, 152, 256, palette::CREAM);
}

}  // namespace

void draw_help_picture(cairo_t* cr, int page) {
    switch (page) {
        case 1:
            draw_help_leading(cr);
            break;
        case 2:
            draw_help_steering(cr);
            break;
        case 3:
            draw_help_lanes(cr);
            break;
        case 4:
            draw_help_hints(cr);
            break;
        default:
            draw_help_meter(cr);
            break;
    }
    frame(cr);
}

}  // namespace art
