#include "tools/help_pictures.hpp"

#include <cmath>
#include <initializer_list>
#include <tuple>

#include "tools/canvas.hpp"
#include "tools/characters.hpp"
#include "tools/scenery.hpp"

namespace art {

namespace {

// The rhythm display's own measures, drawn enlarged in the pictures.
constexpr double BAR_W = 90;
constexpr double BAR_H = 20;
constexpr double LANE_SPACING = 30;
constexpr double NOTE_W = 25;
constexpr double DISPLAY_ALPHA = 100 / 255.0;
constexpr double HIT_BAR_ALPHA = 200 / 255.0;
constexpr double ZOOM = 2.6;

constexpr Colour FRAME = rgb(120, 80, 60);
constexpr Colour POINTER = rgb(255, 255, 255);
constexpr Colour MOUSE_BODY = rgb(236, 232, 226);
constexpr Colour KEYCAP = rgb(250, 246, 238);

struct LaneColours {
    Colour fill, edge;
};
constexpr LaneColours LANES[3] = {{palette::LANE_RED, palette::LANE_RED_EDGE},
                                  {palette::LANE_GREEN, palette::LANE_GREEN_EDGE},
                                  {palette::LANE_BLUE, palette::LANE_BLUE_EDGE}};

double lane_centre(int lane) {
    return LANE_SPACING * lane - 15;
}  // lanes 1..3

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

// The hit bar with its meter, at `zoom` times its size, top-left at (x, y).
void hit_bar(cairo_t* cr, double x, double y, double zoom, double score) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, zoom, zoom);
    cairo_rectangle(cr, 0, 0, BAR_W, BAR_H);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, BAR_H / 2, BAR_H / 2, 0, 2 * PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, BAR_W, BAR_H / 2, BAR_H / 2, 0, 2 * PI);
    set_colour(cr, palette::HIT_BAR, HIT_BAR_ALPHA);
    cairo_fill(cr);
    double meter = BAR_W * score;
    if (meter > 0) {
        cairo_rectangle(cr, 0, BAR_H / 2, meter, BAR_H / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, BAR_H * 0.75, BAR_H / 4, 0, 2 * PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, meter, BAR_H * 0.75, BAR_H / 4, 0, 2 * PI);
        set_colour(cr, palette::METER, 0.75);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A falling note line in `lane` (1..3) spanning display y from top to bottom.
void note_line(cairo_t* cr, double x, double y, double zoom, int lane, double top, double bottom) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, zoom, zoom);
    cairo_rectangle(cr, lane_centre(lane) - NOTE_W / 2, top, NOTE_W, bottom - top);
    set_colour(cr, LANES[lane - 1].fill, DISPLAY_ALPHA * 2);
    cairo_fill_preserve(cr);
    set_colour(cr, LANES[lane - 1].edge, DISPLAY_ALPHA * 2.2);
    cairo_set_line_width(cr, 3 / zoom * 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void hint_box(cairo_t* cr, double x, double y, double zoom, int lane, bool next) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, zoom, zoom);
    double left = lane_centre(lane) - NOTE_W / 2;
    glow(cr, lane_centre(lane), BAR_H / 4, 22, palette::HINT, next ? 0.5 : 0.25);
    cairo_rectangle(cr, left, 0, NOTE_W, BAR_H / 2);
    set_colour(cr, palette::HINT, 0.85);
    cairo_fill(cr);
    if (next) {
        cairo_rectangle(cr, left, 0, NOTE_W, BAR_H / 2);
        set_colour(cr, palette::HINT_EDGE);
        cairo_set_line_width(cr, 3 / zoom * 1.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void keycap(cairo_t* cr, double cx, double top, const char* letter, const LaneColours& lane) {
    rounded_rect_path(cr, cx - 24, top + 4, 48, 46, 9);
    set_colour(cr, darker(KEYCAP, 0.35));
    cairo_fill(cr);
    rounded_rect_path(cr, cx - 24, top, 48, 44, 9);
    fill_shaded(cr, KEYCAP, top, top + 44, 2);
    outlined_text(cr, letter, cx, top + 33, 30, lane.fill, lane.edge, 4);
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

void draw_help_lanes(cairo_t* cr) {
    meadow_backdrop(cr, 0x3001, 0.45);
    constexpr double LEFT = (HELP_WIDTH - BAR_W * ZOOM) / 2;
    constexpr double BAR_TOP = 205;
    // Display y is measured from the bar's top downwards.
    note_line(cr, LEFT, BAR_TOP, ZOOM, 1, -70, -38);
    note_line(cr, LEFT, BAR_TOP, ZOOM, 2, -34, -2);
    note_line(cr, LEFT, BAR_TOP, ZOOM, 3, -76, -52);
    note_line(cr, LEFT, BAR_TOP, ZOOM, 1, -28, 8);
    hit_bar(cr, LEFT, BAR_TOP, ZOOM, 0);
    const char* letters[] = {"A", "S", "D"};
    for (int lane = 1; lane <= 3; ++lane)
        keycap(cr, LEFT + lane_centre(lane) * ZOOM, 262, letters[lane - 1], LANES[lane - 1]);
}

void draw_help_hints(cairo_t* cr) {
    meadow_backdrop(cr, 0x4001, 0.45);
    constexpr double LEFT = (HELP_WIDTH - BAR_W * ZOOM) / 2;
    constexpr double BAR_TOP = 220;
    hit_bar(cr, LEFT, BAR_TOP, ZOOM, 0.3);
    hint_box(cr, LEFT, BAR_TOP, ZOOM, 1, true);
    hint_box(cr, LEFT, BAR_TOP, ZOOM, 3, false);
    // The next segment's lane is the one with the bright border.
    double x = LEFT + lane_centre(1) * ZOOM;
    dashed_arrow(cr, x + 10, 60, x - 20, 110, x - 10, 160, x, 205, palette::HINT);
    for (auto [dx, dy, s] : {std::tuple{-30.0, -12.0, 9.0}, {36.0, -20.0, 7.0}, {20.0, 40.0, 6.0}})
        sparkle(cr, x + dx, BAR_TOP + dy, s, palette::HINT, 1);
    music_note(cr, LEFT + lane_centre(3) * ZOOM, 150, 22, palette::CREAM, 0.7);
}

void draw_help_meter(cairo_t* cr) {
    meadow_backdrop(cr, 0x5001, 0);
    constexpr double LEFT = (HELP_WIDTH - BAR_W * ZOOM) / 2;
    constexpr double BAR_TOP = 26;
    set_colour(cr, rgb(30, 34, 40), 0.3);
    rounded_rect_path(cr, LEFT - 40, BAR_TOP - 14, BAR_W * ZOOM + 80, BAR_H * ZOOM + 28, 20);
    cairo_fill(cr);
    hit_bar(cr, LEFT, BAR_TOP, ZOOM, 0.5);
    // Mark the half-way point of the meter.
    double half = LEFT + BAR_W * ZOOM / 2;
    cairo_move_to(cr, half, BAR_TOP - 8);
    cairo_line_to(cr, half, BAR_TOP + BAR_H * ZOOM + 8);
    set_colour(cr, palette::CREAM);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Zindi in her aura, the Munchbugs following.
    constexpr double CX = 250, CY = 210;
    cairo_arc(cr, CX, CY, 98, 0, 2 * PI);
    cairo_pattern_t* ring = cairo_pattern_create_radial(CX, CY, 60, CX, CY, 100);
    cairo_pattern_add_color_stop_rgba(ring, 0, 1, 0.83, 0.47, 0.05);
    cairo_pattern_add_color_stop_rgba(ring, 0.85, 1, 0.83, 0.47, 0.35);
    cairo_pattern_add_color_stop_rgba(ring, 1, 1, 0.6, 0.66, 0.0);
    cairo_set_source(cr, ring);
    cairo_pattern_destroy(ring);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        double a = 2 * PI * i / 8 + 0.3;
        if (i % 2)
            sparkle(cr, CX + 88 * std::cos(a), CY + 88 * std::sin(a), 6, palette::GOLD, 1);
        else
            music_note(cr, CX + 88 * std::cos(a), CY + 88 * std::sin(a), 13, palette::GOLD, 1);
    }
    place_zindi(cr, CX, CY + 46, 1.4, Facing::DownLeft);
    place_munchbug(cr, CX + 75, CY - 40, 0.95, BugColour::Blue, false, 1);
    place_munchbug(cr, CX + 100, CY + 20, 0.95, BugColour::Brown, false, 3);
    place_munchbug(cr, CX + 130, CY - 10, 0.9, BugColour::Pink, false, 0);
    place_munchbug(cr, 80, 140, 0.9, BugColour::Yellow, true, 2);
    dashed_arrow(cr, 110, 160, 140, 190, 160, 200, 175, 205, palette::CREAM);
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
