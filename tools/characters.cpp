#include "tools/characters.hpp"

#include <cmath>

namespace art {

namespace {

constexpr double OUTLINE_WIDTH = 1.2;

// One walking cycle. Step 0 is the idle pose, feet together; steps 1 and 3
// are strides (body lowest), step 2 the passing pose (body highest, one foot
// lifted). Each foot: its shift along the way she walks (pixels, + forward)
// and its lift off the ground.
struct Foot {
    double forward, lift;
};
struct WalkPose {
    double bob;      // pixels the body is lowered
    Foot near, far;  // the leg nearer the viewer and the other
    double sway;     // the skirt's hem swings against the forward leg
};
constexpr WalkPose WALK[WALK_FRAMES] = {
    {0, {0, 0}, {0, 0}, 0},
    {1, {3.5, 0}, {-3.5, 2.5}, -1.8},
    {-1, {0, 0}, {0.5, 4}, 0},
    {1, {-3.5, 2.5}, {3.5, 0}, 1.8},
};

// Wing angles (radians, 0 pointing right, y down) for the four beats.
constexpr double WING_ANGLE[WING_FRAMES] = {-2.0, -2.6, 3.05, -2.6};
constexpr double BUG_BOB[WING_FRAMES] = {0, 0.5, 1, 0.5};

constexpr Colour WING_TINT = rgb(226, 242, 255);
constexpr Colour WING_RIM = rgb(40, 48, 86);
constexpr Colour STOCKING = rgb(250, 240, 226);
constexpr Colour LEAF_GREEN = rgb(90, 160, 70);
constexpr Colour ACCORDION_KEYS = rgb(252, 246, 232);

// Mirrors the drawing about the sprite's vertical centre line.
void mirror_box(cairo_t* cr, double width) {
    cairo_translate(cr, width, 0);
    cairo_scale(cr, -1, 1);
}

// The shared round character body: a shaded ball, smooth or fluffy, lit
// from the upper left.
void character_body(cairo_t* cr, double cx, double cy, double radius, Colour colour, bool fluffy) {
    constexpr int POINTS = 144;
    constexpr int TUFTS = 17;
    for (int i = 0; i <= POINTS; ++i) {
        double a = 2 * PI * i / POINTS;
        double r = radius;
        if (fluffy) r *= 0.97 + 0.06 * std::fabs(std::sin(TUFTS * a / 2 + 0.3));
        double x = cx + r * std::cos(a);
        double y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    Colour light = lighter(colour, 0.45);
    Colour dark = darker(colour, 0.25);
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4,
                                                         radius * 0.1, cx, cy, radius * 1.1);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.55, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_fill_preserve(cr);
    set_colour(cr, darker(colour, 0.55), 0.9);
    cairo_set_line_width(cr, OUTLINE_WIDTH);
    cairo_stroke(cr);
}

// A translucent insect wing hinged at (x, y).
void wing(cairo_t* cr, double x, double y, double length, double breadth, double angle,
          double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // A dark rim holds the wing against the map's greens, the pale milky fill
    // against the night sky of the menu, for every fur colour.
    ellipse_path(cr, length / 2, 0, length / 2, breadth / 2);
    set_colour(cr, WING_RIM, 0.95 * alpha);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke_preserve(cr);
    set_colour(cr, WING_TINT, 0.85 * alpha);
    cairo_fill_preserve(cr);
    set_colour(cr, {1, 1, 1}, 0.9 * alpha);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // Veins and a shine make it read as a wing rather than a blob.
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, length * 0.85, 0);
    cairo_move_to(cr, length * 0.35, 0);
    cairo_line_to(cr, length * 0.7, -breadth * 0.3);
    set_colour(cr, rgb(120, 140, 180), 0.6 * alpha);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    ellipse_path(cr, length * 0.6, -breadth * 0.18, length * 0.18, breadth * 0.12);
    set_colour(cr, {1, 1, 1}, 0.7 * alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A glossy eye looking a little to the right.
void eye(cairo_t* cr, double x, double y, double rx, double ry, double look) {
    ellipse_path(cr, x, y, rx, ry);
    fill_outlined(cr, {1, 1, 1}, 0.9);
    ellipse_path(cr, x + look, y + ry * 0.12, rx * 0.62, ry * 0.66);
    set_colour(cr, rgb(40, 28, 36));
    cairo_fill(cr);
    cairo_arc(cr, x + look + rx * 0.22, y - ry * 0.22, rx * 0.26, 0, 2 * PI);
    set_colour(cr, {1, 1, 1});
    cairo_fill(cr);
}

// A small flower of five petals, for Zindi's wreath.
void flower(cairo_t* cr, double x, double y, double r, Colour petals) {
    for (int i = 0; i < 5; ++i) {
        double a = 2 * PI * i / 5 - PI / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + r * 0.55 * std::cos(a), y + r * 0.55 * std::sin(a), r * 0.5, 0, 2 * PI);
    }
    set_colour(cr, petals);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.5);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, r * 0.3, 0, 2 * PI);
    set_colour(cr, palette::GOLD);
    cairo_fill(cr);
}

void wreath(cairo_t* cr, double cx, double cy, double radius, double from, double to) {
    constexpr Colour FLOWERS[] = {palette::FLOWER_RED, palette::FLOWER_YELLOW, palette::FLOWER_BLUE,
                                  palette::FLOWER_WHITE};
    constexpr int COUNT = 7;
    for (int i = 0; i < COUNT; ++i) {
        double a = from + (to - from) * (i + 0.5) / COUNT;
        ellipse_path(cr, cx + radius * std::cos(a + 0.12), cy + radius * std::sin(a + 0.12), 2.2,
                     1.3);
        set_colour(cr, LEAF_GREEN);
        cairo_fill(cr);
    }
    for (int i = 0; i < COUNT; ++i) {
        double a = from + (to - from) * i / (COUNT - 1);
        flower(cr, cx + radius * std::cos(a), cy + radius * std::sin(a), 2.9, FLOWERS[i % 4]);
    }
}

// A braid of stacked lobes from (x0, y0) to (x1, y1) ending in a ribbon.
void braid(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness) {
    constexpr int LOBES = 4;
    for (int i = 0; i < LOBES; ++i) {
        double t = (i + 0.5) / LOBES;
        ellipse_path(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * (1 - 0.12 * t),
                     thickness * 1.1);
        fill_outlined(cr, palette::HAIR, 0.8);
    }
    // Ribbon bow at the tip.
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 3, y1 - 2);
    cairo_line_to(cr, x1 - 3, y1 + 2.5);
    cairo_close_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 + 3, y1 - 2);
    cairo_line_to(cr, x1 + 3, y1 + 2.5);
    cairo_close_path(cr);
    fill_outlined(cr, palette::FLOWER_RED, 0.6);
}

void polka_dots(cairo_t* cr, double left, double top, double right, double bottom) {
    for (double y = top + 2; y < bottom; y += 5) {
        double shift = std::fmod((y - top) / 5, 2.0) < 1 ? 0 : 2.5;
        for (double x = left + shift; x < right; x += 5) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 0.9, 0, 2 * PI);
        }
    }
    set_colour(cr, palette::CREAM, 0.9);
    cairo_fill(cr);
}

// The skirt from the waist to a scalloped hem; `shift` moves the whole
// skirt sideways (the turn), `sway` only its hem.
void skirt_path(cairo_t* cr, double bob, double shift, double sway) {
    double waist = 41 + bob;
    double hem = 61 + bob;
    double l = 24 + shift, r = 40 + shift;
    double hl = 15.5 + shift + sway, hr = 48.5 + shift + sway;
    cairo_move_to(cr, l, waist);
    cairo_line_to(cr, r, waist);
    cairo_curve_to(cr, r + 4, waist + 6, hr, hem - 6, hr, hem - 1);
    constexpr int SCALLOPS = 6;
    double step = (hr - hl) / SCALLOPS;
    for (int i = 0; i < SCALLOPS; ++i) {
        double xa = hr - i * step;
        cairo_curve_to(cr, xa - step * 0.27, hem + 1.6, xa - step * 0.73, hem + 1.6, xa - step,
                       hem - 0.6);
    }
    cairo_curve_to(cr, hl + 0.5, hem - 6, l - 4, waist + 6, l, waist);
    cairo_close_path(cr);
}

// Legs seen three-quarters: she walks towards +x on screen and towards the
// viewer (`towards_viewer`) or away. A forward foot comes lower on screen
// when she walks towards the viewer and higher when she walks away.
void legs(cairo_t* cr, const WalkPose& pose, bool towards_viewer) {
    struct Leg {
        double x;
        Foot foot;
        bool near;
    };
    // The far leg first, so the near one overlaps it.
    const Leg legs[] = {{36, pose.far, false}, {28.5, pose.near, true}};
    for (const Leg& leg : legs) {
        double depth = (towards_viewer ? 0.35 : -0.35) * leg.foot.forward;
        double x = leg.x + leg.foot.forward * 0.8;
        double foot = ZINDI_FOOT_Y - leg.foot.lift + depth - (leg.near ? 0 : 0.8);
        cairo_move_to(cr, leg.x - 2, 56);
        cairo_line_to(cr, leg.x + 2, 56);
        cairo_line_to(cr, x + 2, foot - 2);
        cairo_line_to(cr, x - 2, foot - 2);
        cairo_close_path(cr);
        fill_outlined(cr, leg.near ? STOCKING : darker(STOCKING, 0.1), 0.8);
        if (towards_viewer) {
            // Boots point the way she goes.
            ellipse_path(cr, x + 1.3, foot - 1.6, 4.2, 2.5);
            fill_outlined(cr, leg.near ? palette::BOOT : darker(palette::BOOT, 0.2), 0.9);
        } else {
            ellipse_path(cr, x + 0.6, foot - 1.8, 3.6, 2.7);
            fill_outlined(cr, leg.near ? palette::BOOT : darker(palette::BOOT, 0.2), 0.9);
            // A lifted heel shows its sole.
            if (leg.foot.lift > 0) {
                ellipse_path(cr, x + 0.2, foot - 1.2, 2.4, 1.4);
                set_colour(cr, lighter(palette::BOOT, 0.35));
                cairo_fill(cr);
            }
        }
    }
}

// The accordion seen from her right front: the keyboard end broad and near,
// the bellows narrowing and the button end foreshortened.
void accordion(cairo_t* cr, double bob) {
    double top = 40 + bob;
    constexpr double KEYS_X = 23, BELLOWS_X = 30.5, BELLOWS_W = 8, BUTTONS_X = 38.5;
    for (int i = 0; i < 5; ++i) {
        double x = BELLOWS_X + i * BELLOWS_W / 5;
        double inset = 0.25 * i;  // the far pleats look shorter
        cairo_rectangle(cr, x, top + 0.8 + inset, BELLOWS_W / 5, 9.4 - 2 * inset);
        set_colour(cr, i % 2 ? palette::DRESS_DARK : palette::CREAM);
        cairo_fill(cr);
    }
    cairo_move_to(cr, BELLOWS_X, top + 0.8);
    cairo_line_to(cr, BUTTONS_X, top + 2);
    cairo_line_to(cr, BUTTONS_X, top + 9);
    cairo_line_to(cr, BELLOWS_X, top + 10.2);
    cairo_close_path(cr);
    set_colour(cr, palette::OUTLINE, 0.8);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    rounded_rect_path(cr, KEYS_X, top, 7.5, 11, 1.5);
    fill_outlined(cr, ACCORDION_KEYS, 0.9);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, KEYS_X + 1, top + i * 2.75);
        cairo_line_to(cr, KEYS_X + 5.5, top + i * 2.75);
    }
    set_colour(cr, palette::OUTLINE, 0.7);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    rounded_rect_path(cr, BUTTONS_X, top + 1, 4.5, 9, 1.2);
    fill_outlined(cr, palette::DRESS, 0.9);
    cairo_arc(cr, BUTTONS_X + 2.3, top + 4, 0.8, 0, 2 * PI);
    cairo_arc(cr, BUTTONS_X + 2.3, top + 7.2, 0.8, 0, 2 * PI);
    set_colour(cr, palette::GOLD);
    cairo_fill(cr);
}

// The red skirt with its white dots.
void polka_dress(cairo_t* cr, double bob, double shift, double sway) {
    skirt_path(cr, bob, shift, sway);
    fill_shaded(cr, palette::DRESS, 41 + bob, 62 + bob, OUTLINE_WIDTH);
    skirt_path(cr, bob, shift, sway);
    cairo_save(cr);
    cairo_clip(cr);
    polka_dots(cr, 12, 42 + bob, 52, 63 + bob);
    // The far side of the skirt turns away into shade.
    cairo_rectangle(cr, 40 + shift + sway, 40 + bob, 14, 24);
    set_colour(cr, palette::DRESS_DARK, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Walking towards the viewer and to the right, turned three-quarters.
void zindi_front(cairo_t* cr, int step) {
    constexpr double TURN = 1.5;  // the body turns its front to the right
    const WalkPose& pose = WALK[step];
    double bob = pose.bob;
    legs(cr, pose, true);
    polka_dress(cr, bob, TURN * 0.5, pose.sway);
    // Apron with a lace edge, turned with the body.
    cairo_move_to(cr, 27.5, 44 + bob);
    cairo_line_to(cr, 38.5, 44 + bob);
    cairo_line_to(cr, 41 + pose.sway * 0.5, 58 + bob);
    cairo_curve_to(cr, 37, 60 + bob, 30, 60 + bob, 25.5 + pose.sway * 0.5, 58 + bob);
    cairo_close_path(cr);
    fill_outlined(cr, palette::APRON, 0.9);
    cairo_move_to(cr, 26.5 + pose.sway * 0.5, 55.5 + bob);
    cairo_curve_to(cr, 30.5, 57.5 + bob, 36, 57.5 + bob, 40 + pose.sway * 0.5, 55.5 + bob);
    set_colour(cr, palette::FLOWER_RED, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The far sleeve half behind the bodice, the near one in full.
    cairo_arc(cr, 43.5, 35 + bob, 4, 0, 2 * PI);
    fill_outlined(cr, darker(palette::APRON, 0.08), OUTLINE_WIDTH);
    rounded_rect_path(cr, 23 + TURN, 31 + bob, 17, 12, 3);
    fill_shaded(cr, palette::DRESS_DARK, 31 + bob, 43 + bob, OUTLINE_WIDTH);
    cairo_arc(cr, 21.5, 35 + bob, 5, 0, 2 * PI);
    fill_outlined(cr, palette::APRON, OUTLINE_WIDTH);
    // Arms reach round to the accordion, which bounces with her step.
    cairo_move_to(cr, 20.5, 38 + bob);
    cairo_line_to(cr, 22.5, 45 + bob);
    cairo_move_to(cr, 44, 38 + bob);
    cairo_line_to(cr, 42, 45 + bob);
    set_colour(cr, palette::SKIN);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    accordion(cr, bob + 0.5);
    cairo_arc(cr, 22.5, 46 + bob, 2.2, 0, 2 * PI);
    fill_outlined(cr, palette::SKIN, 0.8);
    cairo_arc(cr, 42, 46 + bob, 1.8, 0, 2 * PI);
    fill_outlined(cr, palette::SKIN, 0.8);
}

void zindi_head_front(cairo_t* cr, double bob) {
    constexpr double TURN = 3.5;  // the face turns to the right of the head
    double cy = 19 + bob;
    braid(cr, 20.5, cy + 6, 17, cy + 22, 2.6);
    cairo_arc(cr, 32, cy, 14, 0, 2 * PI);
    fill_outlined(cr, palette::HAIR, OUTLINE_WIDTH);
    ellipse_path(cr, 32 + TURN, cy + 3.5, 10.2, 9.6);
    set_colour(cr, palette::SKIN);
    cairo_fill(cr);
    // The far braid peeks out beside the cheek.
    braid(cr, 44.5, cy + 8, 45.5, cy + 21, 2.2);
    // Fringe swept over the brow.
    cairo_move_to(cr, 22 + TURN, cy + 1);
    cairo_curve_to(cr, 25, cy - 7, 41, cy - 8, 44.5, cy + 1);
    cairo_curve_to(cr, 41, cy - 2.5, 38, cy - 1, 34 + TURN, cy - 2);
    cairo_curve_to(cr, 30, cy - 1, 26, cy - 2, 22 + TURN, cy + 1);
    set_colour(cr, palette::HAIR);
    cairo_fill(cr);
    cairo_arc(cr, 32, cy, 14, 0, 2 * PI);
    set_colour(cr, palette::OUTLINE, 0.85);
    cairo_set_line_width(cr, OUTLINE_WIDTH);
    cairo_stroke(cr);
    // The near eye full, the far one narrowed by the turn; both look ahead.
    eye(cr, 30.5 + TURN, cy + 3.5, 2.2, 2.7, 0.8);
    eye(cr, 38.8 + TURN * 0.7, cy + 3.5, 1.6, 2.6, 0.6);
    ellipse_path(cr, 27.5 + TURN, cy + 7.5, 2.4, 1.4);
    set_colour(cr, palette::CHEEK, 0.6);
    cairo_fill(cr);
    // The smile sits under the eyes, towards the side she turns to.
    cairo_arc(cr, 33 + TURN, cy + 8.2, 2, 0.2 * PI, 0.8 * PI);
    set_colour(cr, palette::OUTLINE);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    wreath(cr, 32, cy + 1.5, 13.5, -PI * 0.93, -PI * 0.07);
}

// Walking away and to the right, turned three-quarters: her back, the
// accordion's button end at her right side and a glimpse of her cheek.
void zindi_back(cairo_t* cr, int step) {
    const WalkPose& pose = WALK[step];
    double bob = pose.bob;
    legs(cr, pose, false);
    polka_dress(cr, bob, -0.5, pose.sway);
    // The accordion shows at her right side, the keyboard end only as a
    // sliver at the left.
    rounded_rect_path(cr, 19, 40 + bob, 3.5, 9, 1);
    fill_outlined(cr, palette::CREAM, 0.8);
    rounded_rect_path(cr, 41, 38.5 + bob, 7.5, 11, 1.5);
    fill_outlined(cr, palette::DRESS, 0.8);
    cairo_arc(cr, 45.5, 42 + bob, 0.9, 0, 2 * PI);
    cairo_arc(cr, 45.5, 46 + bob, 0.9, 0, 2 * PI);
    set_colour(cr, palette::GOLD);
    cairo_fill(cr);
    cairo_arc(cr, 21.5, 35 + bob, 4.4, 0, 2 * PI);
    fill_outlined(cr, darker(palette::APRON, 0.08), OUTLINE_WIDTH);
    cairo_arc(cr, 43, 35 + bob, 5, 0, 2 * PI);
    fill_outlined(cr, palette::APRON, OUTLINE_WIDTH);
    rounded_rect_path(cr, 23, 31 + bob, 17.5, 12, 3);
    fill_shaded(cr, palette::DRESS_DARK, 31 + bob, 43 + bob, OUTLINE_WIDTH);
    cairo_move_to(cr, 25, 32 + bob);
    cairo_line_to(cr, 38, 42 + bob);
    cairo_move_to(cr, 39, 32 + bob);
    cairo_line_to(cr, 26, 42 + bob);
    set_colour(cr, palette::BOOT);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Apron strings tied in a bow at the back, swinging with the skirt.
    double bow = 31 + pose.sway * 0.6;
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, bow, 42.5 + bob);
        cairo_line_to(cr, bow + side * 5, 40 + bob);
        cairo_line_to(cr, bow + side * 5, 45.5 + bob);
        cairo_close_path(cr);
        cairo_move_to(cr, bow, 43 + bob);
        cairo_line_to(cr, bow + side * 3 + pose.sway, 50 + bob);
    }
    fill_outlined(cr, palette::APRON, 0.7);
    cairo_move_to(cr, 20, 38 + bob);
    cairo_line_to(cr, 19.5, 44 + bob);
    cairo_move_to(cr, 44.5, 38 + bob);
    cairo_line_to(cr, 46, 44 + bob);
    set_colour(cr, palette::SKIN);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

void zindi_head_back(cairo_t* cr, double bob) {
    constexpr double TURN = -1.5;  // the braid and parting move away from the turned face
    double cy = 19 + bob;
    cairo_arc(cr, 32, cy, 14, 0, 2 * PI);
    cairo_pattern_t* shade = cairo_pattern_create_radial(28, cy - 6, 2, 32, cy, 15);
    Colour light = lighter(palette::HAIR, 0.3);
    Colour dark = darker(palette::HAIR, 0.2);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.85);
    cairo_set_line_width(cr, OUTLINE_WIDTH);
    cairo_stroke(cr);
    // Her cheek and ear, turned towards the way she goes.
    cairo_save(cr);
    cairo_arc(cr, 32, cy, 13.4, 0, 2 * PI);
    cairo_clip(cr);
    ellipse_path(cr, 47, cy + 5, 8, 8.5);
    set_colour(cr, palette::SKIN);
    cairo_fill(cr);
    ellipse_path(cr, 42.5, cy + 8.5, 1.8, 1.1);
    set_colour(cr, palette::CHEEK, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    ellipse_path(cr, 40, cy + 3.5, 1.6, 2.3);
    fill_outlined(cr, palette::SKIN, 0.7);
    // Parting and strands gathered into one braid.
    for (double dx : {-6.0, 0.0, 6.0}) {
        cairo_move_to(cr, 32 + dx * 0.6 + TURN, cy - 12);
        cairo_curve_to(cr, 32 + dx + TURN, cy - 4, 32 + dx * 0.8 + TURN, cy + 5, 32 + TURN,
                       cy + 11);
    }
    set_colour(cr, darker(palette::HAIR, 0.35), 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Ribbons trailing from the wreath.
    constexpr Colour RIBBONS[] = {palette::FLOWER_RED, palette::FLOWER_BLUE,
                                  palette::FLOWER_YELLOW};
    for (int i = 0; i < 3; ++i) {
        double x = 26 + i * 4 + TURN;
        cairo_move_to(cr, x, cy + 6);
        cairo_curve_to(cr, x - 2, cy + 14, x + 2, cy + 20, x - 1 + i, cy + 27);
        set_colour(cr, RIBBONS[i]);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    braid(cr, 32 + TURN, cy + 10, 32 + 2 * TURN, cy + 28, 3);
    wreath(cr, 32, cy - 1, 13, -PI * 1.05, 0.05 * PI);
}

}  // namespace

Colour munchbug_fur(BugColour colour) {
    switch (colour) {
        case BugColour::Blue:
            return rgb(88, 158, 236);
        case BugColour::Pink:
            return rgb(246, 128, 180);
        case BugColour::Yellow:
            return rgb(250, 206, 60);
        case BugColour::Brown:
            return rgb(156, 104, 66);
    }
    return rgb(128, 128, 128);
}

void draw_zindi(cairo_t* cr, Facing facing, int step) {
    cairo_save(cr);
    if (facing == Facing::DownLeft || facing == Facing::UpLeft) mirror_box(cr, ZINDI_WIDTH);
    ground_shadow(cr, ZINDI_FOOT_X, ZINDI_FOOT_Y - 0.5, 14, 4, 0.3);
    double bob = WALK[step].bob;
    if (facing == Facing::DownLeft || facing == Facing::DownRight) {
        zindi_front(cr, step);
        zindi_head_front(cr, bob);
    } else {
        zindi_back(cr, step);
        zindi_head_back(cr, bob);
    }
    cairo_restore(cr);
}

void draw_munchbug(cairo_t* cr, BugColour colour, bool facing_right, int wing_phase, Mood mood) {
    constexpr double CX = 31;
    constexpr double RADIUS = 14.5;
    constexpr double WING_X = 24;
    Colour fur = munchbug_fur(colour);
    double cy = 25 + BUG_BOB[wing_phase];
    double wing_angle = WING_ANGLE[wing_phase];
    cairo_save(cr);
    if (!facing_right) mirror_box(cr, MUNCHBUG_WIDTH);

    wing(cr, WING_X + 3, cy - 11, 14, 7, wing_angle + 0.35, 0.75);
    // Little feet dangle under the fluff.
    for (double x : {26.0, 35.0}) {
        ellipse_path(cr, x, cy + 12.5, 2.8, 1.9);
        fill_outlined(cr, darker(fur, 0.35), 0.7);
    }
    // Antennae with round tips.
    cairo_move_to(cr, 31, cy - 12);
    cairo_curve_to(cr, 31, cy - 17, 33, cy - 20, 36, cy - 21);
    cairo_move_to(cr, 35, cy - 11);
    cairo_curve_to(cr, 37, cy - 15, 40, cy - 18, 43, cy - 18);
    set_colour(cr, darker(fur, 0.55));
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    for (auto [x, y] : {std::pair{36.0, cy - 21}, std::pair{43.0, cy - 18}}) {
        cairo_arc(cr, x, y, 1.9, 0, 2 * PI);
        fill_outlined(cr, lighter(fur, 0.3), 0.7);
    }

    character_body(cr, CX, cy, RADIUS, fur, true);
    // A lighter belly and a few fluffy tufts.
    ellipse_path(cr, CX + 2, cy + 5, 8, 6);
    set_colour(cr, lighter(fur, 0.45), 0.55);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        double a = -2.6 + i * 0.35;
        cairo_move_to(cr, CX + 9 * std::cos(a), cy + 9 * std::sin(a));
        cairo_line_to(cr, CX + 12 * std::cos(a + 0.1), cy + 12 * std::sin(a + 0.1));
    }
    set_colour(cr, lighter(fur, 0.6), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    switch (mood) {
        case Mood::Happy:
            eye(cr, 35, cy - 3, 4.8, 5.8, 1.3);
            eye(cr, 44, cy - 2, 4.2, 5.4, 1.2);
            break;
        case Mood::Munching:
        case Mood::Sleepy:
            // Closed, contented eyes.
            for (auto [x, w] : {std::pair{35.0, 4.0}, std::pair{44.0, 3.6}}) {
                if (mood == Mood::Munching)
                    cairo_arc_negative(cr, x, cy - 1, w, -0.15 * PI, -0.85 * PI);
                else
                    cairo_arc(cr, x, cy - 3.5, w, 0.15 * PI, 0.85 * PI);
                cairo_new_sub_path(cr);
            }
            set_colour(cr, rgb(40, 28, 36));
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
            break;
    }
    ellipse_path(cr, 30, cy + 4, 2.6, 1.6);
    set_colour(cr, palette::CHEEK, 0.6);
    cairo_fill(cr);

    if (mood == Mood::Munching) {
        // Wide open mouth with two buck teeth.
        ellipse_path(cr, 40, cy + 6, 4, 3.4);
        fill_outlined(cr, rgb(120, 30, 50), 0.9);
        cairo_rectangle(cr, 37.8, cy + 2.8, 2, 2);
        cairo_rectangle(cr, 40.2, cy + 2.8, 2, 2);
        set_colour(cr, {1, 1, 1});
        cairo_fill(cr);
    } else {
        cairo_arc(cr, 40, cy + 4.5, 2.6, 0.15 * PI, 0.85 * PI);
        set_colour(cr, rgb(40, 28, 36));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, 39.2, cy + 6.6, 1.8, 1.6);
        set_colour(cr, {1, 1, 1});
        cairo_fill(cr);
    }

    wing(cr, WING_X, cy - 10, 15, 7.5, wing_angle, 1.0);
    cairo_restore(cr);
}

}  // namespace art
