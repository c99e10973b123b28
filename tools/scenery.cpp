/*
 * Paints the game map and the props standing on it, and derives from the same obstacle list a
 * black and white mask of where one can walk. For each entry of the list, draw_game_map goes
 * through draw_obstacle to a painter, while draw_walk_mask goes through obstacle_silhouette to a
 * bare outline. Houses, the tower, pines, apple trees and haystacks share path or measuring
 * helpers between the two, so a change there moves both; the fence and the well repeat their sizes
 * by hand. The ground is laid from back to front with one random generator passed along, so an
 * added or removed random draw shifts the details painted after it.
 */
#include "tools/scenery.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

constexpr double LINE = 2.0;
constexpr double ROOF_SHARE = 0.5;  // part of a house's height under its roof
constexpr double EAVES = 6;         // how far the roof overhangs the wall

constexpr Colour DOOR = rgb(150, 92, 58);
constexpr Colour SHUTTER = rgb(86, 140, 120);
constexpr Colour DOME = rgb(80, 160, 150);
constexpr Colour BELL = rgb(236, 180, 60);
constexpr Colour HAY = rgb(232, 196, 96);
constexpr Colour APPLE = rgb(226, 60, 56);
constexpr Colour LILY = rgb(110, 176, 90);
constexpr Colour REED = rgb(120, 150, 70);

// --- Silhouettes: the outline each obstacle occupies on the map. Drawing and
// the walk mask both start from these, so the two always agree.

void house_wall_path(cairo_t* cr, double x, double y, double w, double h) {
    // The wall takes the lower part of the box. For y = -14 and h = 112 it runs from y 42 to 98.
    cairo_rectangle(cr, x, y + h * ROOF_SHARE, w, h * (1 - ROOF_SHARE));
}

void house_roof_path(cairo_t* cr, double x, double y, double w, double h) {
    // The 4 extra pixels pull the roof down over the top of the wall so that no gap shows.
    // stroke_tiles repeats this formula and the slopes below, and must change with them.
    double eaves_y = y + h * ROOF_SHARE + 4;
    cairo_move_to(cr, x - EAVES, eaves_y);
    cairo_line_to(cr, x + w * 0.18, y);
    cairo_line_to(cr, x + w * 0.82, y);
    cairo_line_to(cr, x + w + EAVES, eaves_y);
    cairo_close_path(cr);
}

void chimney_path(cairo_t* cr, double x, double y, double w, double h) {
    // Reaches from 8% of the height above the box to 12% below its top. The lower end disappears
    // because draw_house paints the roof after the chimney.
    cairo_rectangle(cr, x + w * 0.66, y - h * 0.08, w * 0.1, h * 0.2);
}

void house_silhouette(cairo_t* cr, double x, double y, double w, double h) {
    house_wall_path(cr, x, y, w, h);
    house_roof_path(cr, x, y, w, h);
    chimney_path(cr, x, y, w, h);
}

// Bell tower: a stone base, an open belfry and an onion dome with a spire.
struct TowerParts {
    // The x and y of base and belfry are their top left corners; dome_bottom is the y of the
    // dome's foot and dome_r half its width there.
    double base_x, base_y, base_w, base_h;
    double belfry_x, belfry_y, belfry_w, belfry_h;
    double dome_cx, dome_bottom, dome_r;
};

// Splits the tower's box for both the painter and the silhouette. In the map's tower, 92 by 122 at
// y = -8, the base starts at y 59.1 and the belfry ends at 60.3, so the two overlap by about a
// pixel and leave no seam.
TowerParts tower_parts(double x, double y, double w, double h) {
    TowerParts t;
    t.base_x = x + w * 0.1;
    t.base_w = w * 0.8;
    t.base_y = y + h * 0.55;
    t.base_h = h * 0.45;
    t.belfry_x = x + w * 0.18;
    t.belfry_w = w * 0.64;
    t.belfry_y = y + h * 0.32;
    t.belfry_h = h * 0.24;
    t.dome_cx = x + w / 2;
    t.dome_bottom = t.belfry_y + 2;
    // The dome rises 2.1 radii, so the limit of 0.15 h keeps it to 0.315 h, within the 0.32 h
    // above the belfry. The limit on the width serves narrow towers.
    t.dome_r = std::min(w * 0.3, h * 0.15);
    return t;
}

// The control points at 1.25 r make the sides bulge beyond the foot before they draw in to the
// point, 2.1 r above the bottom. draw_bell_tower uses the same 2.1 to shade the dome and to place
// the gold ball.
void onion_dome_path(cairo_t* cr, double cx, double bottom, double r) {
    cairo_move_to(cr, cx - r, bottom);
    cairo_curve_to(cr, cx - r * 1.25, bottom - r * 0.9, cx - r * 0.4, bottom - r * 1.3, cx,
                   bottom - r * 2.1);
    cairo_curve_to(cr, cx + r * 0.4, bottom - r * 1.3, cx + r * 1.25, bottom - r * 0.9, cx + r,
                   bottom);
    cairo_close_path(cr);
}

void tower_silhouette(cairo_t* cr, double x, double y, double w, double h) {
    TowerParts t = tower_parts(x, y, w, h);
    cairo_rectangle(cr, t.base_x, t.base_y, t.base_w, t.base_h);
    cairo_rectangle(cr, t.belfry_x, t.belfry_y, t.belfry_w, t.belfry_h);
    onion_dome_path(cr, t.dome_cx, t.dome_bottom, t.dome_r);
}

// A pine's tiers, each a drooping triangle, widest at the bottom.
constexpr int PINE_TIERS = 4;

// Tier 0 is the lowest. For a height of 230 the trunk takes 23 and a tier is 64.7 high; tiers step
// up by 0.8 of that, so they overlap, and half widths shrink from 69 to 27.6. The last tip ends
// about 1.08 heights above the base, a little over the given height. The narrowing of 0.2 a tier
// would leave a sixth tier without any width.
void pine_tier_path(cairo_t* cr, double x, double base_y, double height, int tier) {
    double trunk = height * 0.1;
    double crown = height - trunk;
    double tier_h = crown / (PINE_TIERS - 0.8);
    double bottom = base_y - trunk - tier * tier_h * 0.8;
    double half = height * 0.3 * (1 - tier * 0.2);
    double top = bottom - tier_h * 1.1;
    cairo_move_to(cr, x, top);
    cairo_curve_to(cr, x + half * 0.4, top + tier_h * 0.5, x + half * 0.8, bottom - tier_h * 0.2,
                   x + half, bottom);
    cairo_curve_to(cr, x + half * 0.5, bottom + tier_h * 0.12, x - half * 0.5,
                   bottom + tier_h * 0.12, x - half, bottom);
    cairo_curve_to(cr, x - half * 0.8, bottom - tier_h * 0.2, x - half * 0.4, top + tier_h * 0.5, x,
                   top);
    cairo_close_path(cr);
}

void pine_silhouette(cairo_t* cr, double x, double base_y, double height) {
    // The trunk is 0.14 of the height although the lowest tier starts at 0.1, so it runs up into
    // the needles. draw_pine repeats these numbers.
    cairo_rectangle(cr, x - height * 0.04, base_y - height * 0.14, height * 0.08, height * 0.14);
    for (int tier = 0; tier < PINE_TIERS; ++tier) pine_tier_path(cr, x, base_y, height, tier);
}

// An apple tree's canopy: a ring of leafy lobes round a middle one.
constexpr int CANOPY_LOBES = 7;

// The lobes sit 0.55 radii out and are 0.45 radii wide, so the crown reaches exactly the given
// radius. They come no closer than 0.1 radii to the centre, and the middle disc closes that hole
// and the gaps between them.
void canopy_silhouette(cairo_t* cr, double cx, double cy, double radius) {
    for (int i = 0; i < CANOPY_LOBES; ++i) {
        double a = 2 * PI * i / CANOPY_LOBES;
        // Without a new sub-path cairo would join this lobe to the end of the last one with a
        // straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + radius * 0.55 * std::cos(a), cy + radius * 0.55 * std::sin(a),
                  radius * 0.45, 0, 2 * PI);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius * 0.6, 0, 2 * PI);
}

void fence_silhouette(cairo_t* cr, double x0, double x1, double y) {
    // A solid block, gaps between the pickets included: the fence 300, 420, 478 covers x 297 to
    // 423 and y 460 to 480. The margins make room for the pickets and rails of draw_fence, which
    // has its own numbers.
    cairo_rectangle(cr, x0 - 3, y - 18, x1 - x0 + 6, 20);
}

void well_silhouette(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    // Its little roof on two posts.
    cairo_rectangle(cr, cx - radius * 0.8, cy - radius * 1.9, radius * 1.6, radius * 1.3);
}

void haystack_silhouette(cairo_t* cr, double cx, double cy, double radius) {
    // The control points are not touched by the curve: the top comes to about 0.59 radii above the
    // centre and the bottom to 0.5 below it.
    cairo_move_to(cr, cx - radius, cy + radius * 0.35);
    cairo_curve_to(cr, cx - radius * 1.05, cy - radius * 0.9, cx + radius * 1.05, cy - radius * 0.9,
                   cx + radius, cy + radius * 0.35);
    cairo_curve_to(cr, cx + radius * 0.5, cy + radius * 0.55, cx - radius * 0.5, cy + radius * 0.55,
                   cx - radius, cy + radius * 0.35);
    cairo_close_path(cr);
}

// The footpath from the town gate down into the wood: two cubic pieces.
struct Point2 {
    double x, y;
};
constexpr int FOOTPATH_POINTS = 7;
// The fourth point ends the first piece and starts the second. Its neighbours lie nearly in line
// with it, which keeps the bend smooth there. The start at x 496 is the middle of the bell tower,
// 450 + 92 / 2, and the end at y 810 lies below the meadow's edge at 800.
constexpr Point2 FOOTPATH[FOOTPATH_POINTS] = {{496, 105}, {470, 230}, {580, 300}, {540, 420},
                                              {505, 520}, {560, 640}, {520, 810}};

Point2 footpath_point(double t) {
    int piece = t < 0.5 ? 0 : 1;
    double u = t < 0.5 ? t * 2 : t * 2 - 1;
    const Point2* p = &FOOTPATH[piece * 3];
    double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u),
           d = u * u * u;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// --- The map's obstacle list.

enum class Kind { House, BellTower, Pine, AppleTree, Pond, Fence, Well, Haystack };

struct Obstacle {
    Kind kind;
    // A pine uses x, base y and height, a fence its two ends and then its y. Kinds with three
    // numbers leave d at 0.
    double a, b, c, d;  // box (x, y, w, h), centre and radii, or fence span
    // Read for houses and pines; draw_obstacle ignores it for the other kinds.
    Colour tint = palette::ROOF;
};

// Zvongrad lines the top edge; the meadow holds a few compact obstacles with
// wide lanes between them, and the pine wood closes the bottom edge, open
// except for a tall pine in each corner.
const std::vector<Obstacle>& map_obstacles() {
    // Built on the first call and shared by map and mask afterwards. The order is the painting
    // order, so a later entry covers an earlier one where they meet; in the mask the order makes
    // no difference.
    static const std::vector<Obstacle> obstacles = {
        {Kind::House, 18, -14, 118, 112, palette::ROOF},
        {Kind::House, 166, -4, 100, 96, rgb(176, 110, 70)},
        {Kind::House, 298, -22, 112, 116, palette::ROOF_DARK},
        {Kind::BellTower, 450, -8, 92, 122},
        {Kind::House, 584, -8, 110, 106, rgb(176, 110, 70)},
        {Kind::House, 722, -2, 100, 96, palette::ROOF},
        {Kind::House, 852, -18, 130, 116, palette::ROOF_DARK},
        {Kind::Pond, 215, 335, 100, 56},
        {Kind::House, 742, 214, 118, 100, palette::ROOF},
        {Kind::AppleTree, 405, 228, 34, 0},
        {Kind::AppleTree, 648, 420, 31, 0},
        {Kind::AppleTree, 112, 540, 32, 0},
        {Kind::AppleTree, 902, 430, 29, 0},
        {Kind::Fence, 300, 420, 478, 0},
        {Kind::Fence, 740, 850, 580, 0},
        {Kind::Well, 318, 648, 20, 0},
        {Kind::Haystack, 858, 664, 28, 0},
        {Kind::Pine, 34, 798, 230, 0, palette::PINE},
        {Kind::Pine, 968, 798, 220, 0, palette::PINE},
    };
    return obstacles;
}

// Adds the outline to the current path and leaves colour and filling to the caller. A new kind
// needs a case both here and in draw_obstacle, or it would be seen but not block, or block unseen.
void obstacle_silhouette(cairo_t* cr, const Obstacle& o) {
    switch (o.kind) {
        case Kind::House:
            house_silhouette(cr, o.a, o.b, o.c, o.d);
            break;
        case Kind::BellTower:
            tower_silhouette(cr, o.a, o.b, o.c, o.d);
            break;
        case Kind::Pine:
            pine_silhouette(cr, o.a, o.b, o.c);
            break;
        case Kind::AppleTree:
            canopy_silhouette(cr, o.a, o.b, o.c);
            break;
        case Kind::Pond:
            ellipse_path(cr, o.a, o.b, o.c, o.d);
            break;
        case Kind::Fence:
            fence_silhouette(cr, o.a, o.b, o.c);
            break;
        case Kind::Well:
            well_silhouette(cr, o.a, o.b, o.c);
            break;
        case Kind::Haystack:
            haystack_silhouette(cr, o.a, o.b, o.c);
            break;
    }
}

// Hands the four numbers on in the order the painter expects, the same order as in
// obstacle_silhouette. Houses on the map leave the bites at their default.
void draw_obstacle(cairo_t* cr, const Obstacle& o) {
    switch (o.kind) {
        case Kind::House:
            draw_house(cr, o.a, o.b, o.c, o.d, o.tint);
            break;
        case Kind::BellTower:
            draw_bell_tower(cr, o.a, o.b, o.c, o.d);
            break;
        case Kind::Pine:
            draw_pine(cr, o.a, o.b, o.c, o.tint);
            break;
        case Kind::AppleTree:
            draw_apple_tree(cr, o.a, o.b, o.c);
            break;
        case Kind::Pond:
            draw_pond(cr, o.a, o.b, o.c, o.d);
            break;
        case Kind::Fence:
            draw_fence(cr, o.a, o.b, o.c);
            break;
        case Kind::Well:
            draw_well(cr, o.a, o.b, o.c);
            break;
        case Kind::Haystack:
            draw_haystack(cr, o.a, o.b, o.c);
            break;
    }
}

void window(cairo_t* cr, double x, double y, double w, double h, bool lit) {
    // Shutters either side, then the glass with its cross.
    cairo_rectangle(cr, x - w * 0.45, y, w * 0.4, h);
    // With its shutters a window spans 1.9 w, from 0.45 w left of x to 1.45 w right of it, which
    // matters when placing it near a door or a wall's edge.
    cairo_rectangle(cr, x + w * 1.05, y, w * 0.4, h);
    fill_outlined(cr, SHUTTER, 1);
    cairo_rectangle(cr, x, y, w, h);
    fill_outlined(cr, lit ? palette::WINDOW_LIT : rgb(120, 170, 200), 1.2);
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    set_colour(cr, palette::TIMBER);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A flower box under the sill.
    cairo_rectangle(cr, x - 1, y + h, w + 2, 3.5);
    fill_outlined(cr, palette::WOOD, 0.8);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, x + w * (0.2 + 0.3 * i), y + h - 0.5, 1.8, 0, 2 * PI);
        set_colour(cr, i == 1 ? palette::FLOWER_YELLOW : palette::FLOWER_RED);
        cairo_fill(cr);
    }
}

// Only adds arcs to the path; draw_house clips them to the roof and strokes them in one go. Rows
// are 7 apart: with y = -14 and h = 112 the eaves are at 46 and eight rows fit, from y -7 to 42.
void stroke_tiles(cairo_t* cr, double x, double y, double w, double h) {
    double eaves_y = y + h * ROOF_SHARE + 4;
    for (double row = y + 7; row < eaves_y - 2; row += 7) {
        // The share of the way from ridge to eaves, used to widen the row in step with the slanted
        // sides of house_roof_path.
        double t = (row - y) / (eaves_y - y);
        double left = x + w * 0.18 - t * (w * 0.18 + EAVES);
        double right = x + w * 0.82 + t * (w * 0.18 + EAVES);
        for (double tx = left + 4; tx < right - 2; tx += 8) {
            cairo_new_sub_path(cr);
            // The lower part of a circle, so the tile hangs down; a radius of 4 at a pitch of 8
            // makes neighbours meet.
            cairo_arc(cr, tx, row, 4, 0.1 * PI, 0.9 * PI);
        }
    }
}

}  // namespace

void draw_house(cairo_t* cr, double x, double y, double w, double h, Colour roof, int bites) {
    // The house is painted into a layer of its own so that the bites below can erase it without
    // making holes in the ground already on the canvas. The shadow is in the layer too, so a low
    // bite takes some of it away.
    cairo_push_group(cr);
    ground_shadow(cr, x + w / 2 + 8, y + h, w * 0.62, 10, 0.35);
    // Wall with timber framing.
    house_wall_path(cr, x, y, w, h);
    fill_shaded(cr, palette::WALL, y + h * ROOF_SHARE, y + h, LINE);
    double wall_top = y + h * ROOF_SHARE;
    double wall_h = h * (1 - ROOF_SHARE);
    cairo_move_to(cr, x, wall_top + wall_h * 0.5);
    cairo_line_to(cr, x + w, wall_top + wall_h * 0.5);
    cairo_move_to(cr, x + 3, wall_top);
    cairo_line_to(cr, x + 3, y + h);
    cairo_move_to(cr, x + w - 3, wall_top);
    cairo_line_to(cr, x + w - 3, y + h);
    set_colour(cr, palette::TIMBER, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    double door_w = w * 0.16;
    rounded_rect_path(cr, x + w / 2 - door_w / 2, y + h - wall_h * 0.62, door_w, wall_h * 0.62,
                      door_w / 2);
    fill_outlined(cr, DOOR, 1.5);
    // The smaller limit wins, so windows fit both narrow and low houses: a 118 by 112 house gives
    // min(15.3, 16.8) = 15.3.
    double win = std::min(w * 0.13, wall_h * 0.3);
    window(cr, x + w * 0.2, wall_top + wall_h * 0.22, win, win * 1.1, false);
    window(cr, x + w * 0.8 - win, wall_top + wall_h * 0.22, win, win * 1.1, false);
    // Chimney, then the tiled roof.
    chimney_path(cr, x, y, w, h);
    fill_outlined(cr, rgb(176, 96, 80), LINE);
    house_roof_path(cr, x, y, w, h);
    fill_shaded(cr, roof, y, y + h * ROOF_SHARE, LINE);
    // Lays the roof's outline again as a clip, which cuts off tile arcs that stick out past the
    // slopes. Clipping empties the path, so the stroke that follows draws the tiles alone.
    house_roof_path(cr, x, y, w, h);
    cairo_save(cr);
    cairo_clip(cr);
    stroke_tiles(cr, x, y, w, h);
    set_colour(cr, darker(roof, 0.3), 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A round attic window.
    cairo_arc(cr, x + w / 2, y + h * ROOF_SHARE * 0.5, w * 0.06, 0, 2 * PI);
    fill_outlined(cr, palette::WINDOW_LIT, 1.2);
    if (bites > 0) {
        // Round bites out of the roof's edges and the wall's corners.
        Rng rng(static_cast<uint64_t>(x * 131 + y * 7 + bites));
        for (int i = 0; i < bites; ++i) {
            // Even bites go to the left side and odd ones to the right, up to a fifth of the width
            // inwards from the eaves.
            double bx = i % 2 ? x + w + EAVES - rng.uniform(0, w * 0.2)
                              : x - EAVES + rng.uniform(0, w * 0.2);
            double by = y + rng.uniform(0.1, 0.9) * h;
            for (int k = 0; k < 3; ++k) {
                cairo_new_sub_path(cr);
                // Three overlapping circles, 8 apart in height and 2.1 sideways, make one bite
                // with toothed edges. The sign mirrors the slant for the other side.
                cairo_arc(cr, bx + (k - 1) * 7 * (i % 2 ? 1 : -1) * 0.3, by + (k - 1) * 8, w * 0.07,
                          0, 2 * PI);
            }
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            // Erases to transparent but keeps the path, which the rim below strokes.
            cairo_fill_preserve(cr);
            // A dark rim only where the house is left: the bitten edge.
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            set_colour(cr, palette::OUTLINE, 0.9);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paints from the bottom up, each part covering the top of the one beneath. The parts come from
// tower_parts, as in tower_silhouette; the gold trim sticks out slightly and does not count as an
// obstacle.
void draw_bell_tower(cairo_t* cr, double x, double y, double w, double h) {
    TowerParts t = tower_parts(x, y, w, h);
    ground_shadow(cr, x + w / 2 + 8, y + h, w * 0.6, 10, 0.35);
    cairo_rectangle(cr, t.base_x, t.base_y, t.base_w, t.base_h);
    fill_shaded(cr, palette::WALL, t.base_y, t.base_y + t.base_h, LINE);
    // Arched gate.
    double gate_w = t.base_w * 0.34;
    rounded_rect_path(cr, x + w / 2 - gate_w / 2, t.base_y + t.base_h * 0.35, gate_w,
                      t.base_h * 0.65, gate_w / 2);
    fill_outlined(cr, DOOR, 1.5);
    cairo_rectangle(cr, t.belfry_x, t.belfry_y, t.belfry_w, t.belfry_h);
    fill_shaded(cr, palette::WALL, t.belfry_y, t.belfry_y + t.belfry_h, LINE);
    double arch_w = t.belfry_w * 0.5;
    rounded_rect_path(cr, x + w / 2 - arch_w / 2, t.belfry_y + t.belfry_h * 0.15, arch_w,
                      t.belfry_h * 0.8, arch_w / 2);
    fill_outlined(cr, rgb(70, 50, 60), 1.2);
    // The bell.
    double bell_r = arch_w * 0.3;
    double bell_y = t.belfry_y + t.belfry_h * 0.55;
    cairo_move_to(cr, x + w / 2 - bell_r, bell_y + bell_r);
    cairo_curve_to(cr, x + w / 2 - bell_r, bell_y - bell_r * 1.3, x + w / 2 + bell_r,
                   bell_y - bell_r * 1.3, x + w / 2 + bell_r, bell_y + bell_r);
    cairo_close_path(cr);
    fill_outlined(cr, BELL, 1.2);
    onion_dome_path(cr, t.dome_cx, t.dome_bottom, t.dome_r);
    fill_shaded(cr, DOME, t.dome_bottom - t.dome_r * 2.1, t.dome_bottom, LINE);
    cairo_arc(cr, t.dome_cx, t.dome_bottom - t.dome_r * 2.1, 3.5, 0, 2 * PI);
    fill_outlined(cr, palette::GOLD, 1.2);
    // Gold bands.
    cairo_rectangle(cr, t.belfry_x - 3, t.belfry_y - 1, t.belfry_w + 6, 4);
    cairo_rectangle(cr, t.base_x - 3, t.base_y - 2, t.base_w + 6, 4);
    fill_outlined(cr, palette::GOLD, 1);
}

void draw_pine(cairo_t* cr, double x, double base_y, double height, Colour needles) {
    ground_shadow(cr, x + height * 0.08, base_y, height * 0.3, height * 0.06, 0.35);
    cairo_rectangle(cr, x - height * 0.04, base_y - height * 0.14, height * 0.08, height * 0.14);
    fill_outlined(cr, palette::TRUNK, LINE);
    // Lowest tier first, so the upper ones overlap it like hanging branches. They also get lighter
    // towards the top.
    for (int tier = 0; tier < PINE_TIERS; ++tier) {
        pine_tier_path(cr, x, base_y, height, tier);
        Colour tier_colour = lighter(needles, 0.05 * tier);
        cairo_pattern_t* shade =
            cairo_pattern_create_linear(x - height * 0.3, 0, x + height * 0.3, 0);
        Colour light = lighter(tier_colour, 0.2);
        Colour dark = darker(tier_colour, 0.25);
        cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(shade, 0.5, tier_colour.r, tier_colour.g, tier_colour.b);
        cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, shade);
        // The context keeps its own reference to the pattern, so ours can be given back before the
        // fill.
        cairo_pattern_destroy(shade);
        cairo_fill_preserve(cr);
        set_colour(cr, palette::PINE_DARK, 0.9);
        cairo_set_line_width(cr, LINE);
        cairo_stroke(cr);
    }
}

void draw_apple_tree(cairo_t* cr, double cx, double cy, double radius) {
    ground_shadow(cr, cx + radius * 0.35, cy + radius * 0.5, radius * 1.1, radius * 0.7, 0.35);
    canopy_silhouette(cr, cx, cy, radius);
    // The bright inner circle is moved up and left of the centre, which makes the crown look round
    // and lit from that side.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.4,
                                                         radius * 0.1, cx, cy, radius * 1.05);
    Colour light = lighter(palette::LEAF, 0.35);
    Colour dark = darker(palette::LEAF, 0.3);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.6, palette::LEAF.r, palette::LEAF.g, palette::LEAF.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    // The path is kept for the stroke, which follows every lobe, also where lobes overlap, and so
    // draws the leafy bumps inside the crown.
    cairo_fill_preserve(cr);
    set_colour(cr, darker(palette::LEAF, 0.55), 0.9);
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    // Apples among the leaves.
    constexpr double APPLES[][2] = {
        {-0.4, -0.1}, {0.3, -0.45}, {0.45, 0.3}, {-0.1, 0.45}, {0.05, 0.0}};
    for (const auto& p : APPLES) {
        cairo_arc(cr, cx + p[0] * radius, cy + p[1] * radius, radius * 0.1, 0, 2 * PI);
        fill_outlined(cr, APPLE, 1);
    }
}

void draw_pond(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Muddy bank, water, ripples, lily pads and reeds at the edge.
    ellipse_path(cr, cx, cy, rx, ry);
    set_colour(cr, rgb(140, 120, 80));
    cairo_fill(cr);
    // Smaller by 4 and moved down by 2, the water leaves 6 pixels of bank at the top and 2 at the
    // bottom. Both radii must be larger than 4.
    ellipse_path(cr, cx, cy + 2, rx - 4, ry - 4);
    cairo_pattern_t* water = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgb(water, 0, palette::WATER.r * 0.8, palette::WATER.g * 0.85,
                                     palette::WATER.b * 0.9);
    cairo_pattern_add_color_stop_rgb(water, 1, palette::WATER_LIGHT.r, palette::WATER_LIGHT.g,
                                     palette::WATER_LIGHT.b);
    cairo_set_source(cr, water);
    cairo_pattern_destroy(water);
    cairo_fill(cr);
    ellipse_path(cr, cx, cy, rx, ry);
    set_colour(cr, palette::OUTLINE, 0.7);
    cairo_set_line_width(cr, LINE);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        ellipse_path(cr, cx - rx * 0.2 + i * rx * 0.25, cy - ry * 0.15 + i * ry * 0.2, rx * 0.18,
                     ry * 0.06);
        set_colour(cr, {1, 1, 1}, 0.45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    constexpr double PADS[][2] = {{-0.5, 0.2}, {0.35, 0.35}, {0.5, -0.25}, {-0.15, -0.45}};
    for (const auto& p : PADS) {
        double px = cx + p[0] * rx;
        double py = cy + p[1] * ry;
        cairo_move_to(cr, px, py);
        // The arc leaves out half a radian on the right; together with the centre point it makes
        // the pad's notch.
        cairo_arc(cr, px, py, 8, 0.3, 2 * PI - 0.2);
        cairo_close_path(cr);
        fill_outlined(cr, LILY, 1.2);
    }
    // The blossom sits on the second pad and repeats its 0.35, 0.35, so the two must move
    // together.
    cairo_arc(cr, cx + 0.35 * rx + 2, cy + 0.35 * ry - 2, 3, 0, 2 * PI);
    fill_outlined(cr, rgb(250, 190, 210), 1);
    for (int i = 0; i < 7; ++i) {
        // Runs from 0.8 to 1.22 PI, that is round the left end of the pond. The reeds root 7
        // pixels inside the edge, lean outwards from the middle one and are 16, 20 or 24 high in
        // turn.
        double a = PI * (0.8 + i * 0.07);
        double bx = cx + (rx - 7) * std::cos(a);
        double by = cy + (ry - 7) * std::sin(a);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + (i - 3) * 1.2, by - 16 - (i % 3) * 4);
    }
    set_colour(cr, REED);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void draw_fence(cairo_t* cr, double x0, double x1, double y) {
    ground_shadow(cr, (x0 + x1) / 2 + 5, y + 1, (x1 - x0) / 2 + 4, 4, 0.3);
    for (double rail : {y - 13, y - 6}) {
        cairo_rectangle(cr, x0 - 2, rail, x1 - x0 + 4, 3.5);
        fill_outlined(cr, palette::WOOD, 1.2);
    }
    // Rounds the number of gaps and stretches them so that a picket stands at both ends: a span of
    // 120 gives 9 gaps of 13.3 and 10 pickets. The extra 0.5 keeps the last one in spite of
    // rounding errors. A span under 7 rounds to no gaps, the step is then not finite, and one
    // picket is drawn.
    for (double px = x0; px <= x1 + 0.5; px += (x1 - x0) / std::round((x1 - x0) / 14)) {
        cairo_move_to(cr, px - 2.5, y);
        cairo_line_to(cr, px - 2.5, y - 14);
        cairo_line_to(cr, px, y - 17.5);
        cairo_line_to(cr, px + 2.5, y - 14);
        cairo_line_to(cr, px + 2.5, y);
        cairo_close_path(cr);
        fill_outlined(cr, lighter(palette::WOOD, 0.15), 1.2);
    }
}

void draw_well(cairo_t* cr, double cx, double cy, double radius) {
    ground_shadow(cr, cx + 4, cy + radius * 0.6, radius * 1.2, radius * 0.5, 0.35);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    fill_shaded(cr, palette::STONE, cy - radius, cy + radius, LINE);
    cairo_arc(cr, cx, cy, radius * 0.62, 0, 2 * PI);
    fill_outlined(cr, rgb(40, 60, 80), 1.5);
    for (int i = 0; i < 8; ++i) {
        double a = 2 * PI * i / 8;
        // Eight joints, 45 degrees apart, from the rim of the water to the outer edge make the
        // ring look built of stones.
        cairo_move_to(cr, cx + radius * 0.62 * std::cos(a), cy + radius * 0.62 * std::sin(a));
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    set_colour(cr, palette::OUTLINE, 0.4);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Posts and a little gable roof.
    for (double side : {-0.7, 0.7}) {
        cairo_rectangle(cr, cx + side * radius - 2, cy - radius * 1.2, 4, radius * 1.2);
        fill_outlined(cr, palette::WOOD, 1.2);
    }
    cairo_move_to(cr, cx - radius * 0.8, cy - radius * 0.6);
    cairo_line_to(cr, cx, cy - radius * 1.9);
    cairo_line_to(cr, cx + radius * 0.8, cy - radius * 0.6);
    cairo_close_path(cr);
    fill_shaded(cr, palette::ROOF, cy - radius * 1.9, cy - radius * 0.6, LINE);
}

void draw_haystack(cairo_t* cr, double cx, double cy, double radius) {
    ground_shadow(cr, cx + 6, cy + radius * 0.35, radius * 1.15, radius * 0.35, 0.35);
    haystack_silhouette(cr, cx, cy, radius);
    fill_shaded(cr, HAY, cy - radius * 0.7, cy + radius * 0.5, LINE);
    haystack_silhouette(cr, cx, cy, radius);
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, cx + i * radius * 0.2, cy - radius * 0.6);
        // The straws fan out, 0.2 radii apart at the top and 0.28 at the bottom. The outer ones
        // end at 1.12 radii, and the clip cuts them at the stack's edge.
        cairo_line_to(cr, cx + i * radius * 0.28, cy + radius * 0.5);
    }
    set_colour(cr, darker(HAY, 0.3), 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Amounts follow the area times the density: 300 by 300 at density 1 gives 11 patches, 200 tufts
// and 6 clusters. One patch is added so that a small area still gets some, while tufts and
// clusters may come to none. The details may reach a little over the rectangle's edge, as just
// their centres are drawn from it.
void draw_meadow(cairo_t* cr, double x, double y, double w, double h, Rng& rng, double density) {
    // Soft patches of lighter and darker grass.
    int patches = static_cast<int>(w * h / 9000 * density) + 1;
    for (int i = 0; i < patches; ++i) {
        double px = rng.uniform(x, x + w);
        double py = rng.uniform(y, y + h);
        double r = rng.uniform(30, 90);
        bool light = rng.below(2) == 0;
        cairo_save(cr);
        cairo_translate(cr, px, py);
        // Flattens the round glow to an ellipse. It is drawn at the origin, moved into place
        // above, because the scaling would otherwise shift its y as well.
        cairo_scale(cr, 1, 0.55);
        glow(cr, 0, 0, r, light ? palette::GRASS_LIGHT : palette::GRASS_DARK, 0.35);
        cairo_restore(cr);
    }
    // Grass tufts: three short blades each.
    int tufts = static_cast<int>(w * h / 450 * density);
    for (int i = 0; i < tufts; ++i) {
        double px = rng.uniform(x, x + w);
        double py = rng.uniform(y, y + h);
        double s = rng.uniform(3, 6);
        cairo_move_to(cr, px - s * 0.6, py - s);
        cairo_line_to(cr, px, py);
        cairo_line_to(cr, px, py - s * 1.3);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + s * 0.6, py - s);
        set_colour(cr, rng.below(3) ? palette::GRASS_DARK : palette::GRASS_LIGHT, 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Clusters of flowers.
    constexpr Colour FLOWERS[] = {palette::FLOWER_RED, palette::FLOWER_YELLOW,
                                  palette::FLOWER_WHITE, palette::FLOWER_BLUE};
    int clusters = static_cast<int>(w * h / 14000 * density);
    for (int i = 0; i < clusters; ++i) {
        double px = rng.uniform(x, x + w);
        double py = rng.uniform(y, y + h);
        // The bound must match the number of colours in FLOWERS.
        Colour c = FLOWERS[rng.below(4)];
        int n = 3 + rng.below(5);
        for (int k = 0; k < n; ++k) {
            double fx = px + rng.uniform(-12, 12);
            double fy = py + rng.uniform(-7, 7);
            cairo_arc(cr, fx, fy, 2.2, 0, 2 * PI);
            set_colour(cr, c);
            cairo_fill_preserve(cr);
            set_colour(cr, palette::OUTLINE, 0.35);
            cairo_set_line_width(cr, 0.6);
            cairo_stroke(cr);
            cairo_arc(cr, fx, fy, 0.8, 0, 2 * PI);
            // Petals strong in both red and green are yellow or whitish; a gold centre would
            // hardly show on them, so they get a red one.
            set_colour(cr, c.r > 0.9 && c.g > 0.8 ? palette::FLOWER_RED : palette::GOLD);
            cairo_fill(cr);
        }
    }
}

void draw_forest_edge(cairo_t* cr, double top, double width, Rng& rng) {
    // Shade deepens towards the wood, then two staggered rows of pine tops.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top - 60, 0, top + 60);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.1, 0.2, 0.12, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.1, 0.2, 0.12, 0.35);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_rectangle(cr, 0, top - 60, width, 200);
    cairo_fill(cr);
    for (int row = 0; row < 2; ++row) {
        double spacing = row == 0 ? 46 : 40;
        // The rows start at different places with different spacing, so the trees do not line up,
        // and they run past the right edge so that no gap is left there.
        for (double x = (row == 0 ? 10 : -8); x < width + 30; x += spacing) {
            double height = rng.uniform(70, 100) * (row == 0 ? 0.9 : 1.1);
            // The base moves down with the height. A tree of 80 in the back row stands about 60
            // below top and its tip, 1.08 heights up, about 27 above it, before the random shift.
            // The front row stands 22 lower and is painted second, over the back one.
            double base = top + height * 0.75 + row * 22 + rng.uniform(-4, 4);
            Colour needles = mix(palette::PINE, palette::PINE_DARK, row == 0 ? 0.0 : 0.35);
            draw_pine(cr, x + rng.uniform(-6, 6), base, height, needles);
        }
    }
}

void draw_game_map(cairo_t* cr) {
    // A fixed seed gives the same map each time the tool runs. The generator goes through cobbles,
    // meadow, footpath and forest in this order, so a change in one alters the random details of
    // those after it.
    Rng rng(0x5A11D0);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, SCREEN_HEIGHT);
    cairo_pattern_add_color_stop_rgb(ground, 0, palette::GRASS_LIGHT.r, palette::GRASS_LIGHT.g,
                                     palette::GRASS_LIGHT.b);
    cairo_pattern_add_color_stop_rgb(ground, 1, palette::GRASS.r, palette::GRASS.g,
                                     palette::GRASS.b);
    cairo_set_source(cr, ground);
    cairo_pattern_destroy(ground);
    cairo_paint(cr);
    // Cobbled street in front of the houses.
    cairo_rectangle(cr, 0, 88, SCREEN_WIDTH, 26);
    set_colour(cr, palette::PATH);
    cairo_fill(cr);
    for (int i = 0; i < 140; ++i) {
        ellipse_path(cr, rng.uniform(0, SCREEN_WIDTH), rng.uniform(90, 112), 4, 2.5);
        set_colour(cr, darker(palette::PATH, 0.12), 0.6);
        cairo_fill(cr);
    }
    // Starts where the street ends, at 88 + 26 = 114, and goes down to 800.
    draw_meadow(cr, 0, 114, SCREEN_WIDTH, 686, rng, 1.0);
    // A winding footpath from the town gate down into the wood.
    cairo_move_to(cr, FOOTPATH[0].x, FOOTPATH[0].y);
    // Takes three points a round, from 1 and from 4; the starting point of each piece is where the
    // last one ended.
    for (int i = 1; i + 2 < FOOTPATH_POINTS; i += 3)
        cairo_curve_to(cr, FOOTPATH[i].x, FOOTPATH[i].y, FOOTPATH[i + 1].x, FOOTPATH[i + 1].y,
                       FOOTPATH[i + 2].x, FOOTPATH[i + 2].y);
    set_colour(cr, darker(palette::PATH, 0.15));
    cairo_set_line_width(cr, 34);
    // The path is kept and stroked again narrower, 28 over 34, which leaves a darker border of 3
    // on each side.
    cairo_stroke_preserve(cr);
    set_colour(cr, palette::PATH);
    cairo_set_line_width(cr, 28);
    cairo_stroke(cr);
    for (int i = 0; i < 70; ++i) {
        Point2 p = footpath_point(rng.uniform(0, 1));
        // Up to 9 sideways from the middle line keeps the pebbles inside the path, whose half
        // width is 14.
        cairo_arc(cr, p.x + rng.uniform(-9, 9), p.y + rng.uniform(-4, 4), 1.6, 0, 2 * PI);
        set_colour(cr, darker(palette::PATH, 0.25), 0.5);
        cairo_fill(cr);
    }
    draw_forest_edge(cr, 768, SCREEN_WIDTH, rng);
    // Obstacles come last, so the tall corner pines stand before the forest edge and props cover
    // the grass and the path.
    for (const Obstacle& o : map_obstacles()) draw_obstacle(cr, o);
}

// White is open ground and black is blocked. Only the listed obstacles are entered: the street,
// the footpath and the small pines of draw_forest_edge leave the mask white.
void draw_walk_mask(cairo_t* cr) {
    set_colour(cr, {1, 1, 1});
    cairo_paint(cr);
    // Hard edges: every mask pixel is either an obstacle or open ground.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // A silhouette is several overlapping shapes. They all run clockwise, so under this rule their
    // overlaps stay filled; the even-odd rule, or a shape drawn the other way round, would punch
    // walkable holes into them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const Obstacle& o : map_obstacles()) {
        obstacle_silhouette(cr, o);
        set_colour(cr, {0, 0, 0});
        // Filling also clears the path, so the next obstacle starts from an empty one.
        cairo_fill(cr);
    }
}

}  // namespace art
