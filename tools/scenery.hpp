// Zvongrad's houses, the meadow, the pond and the pine forest, and the game
// map built from them together with its walk mask.
#pragma once

#include <cairo.h>

#include "tools/canvas.hpp"

namespace art {

constexpr int SCREEN_WIDTH = 1000;
constexpr int SCREEN_HEIGHT = 800;

// A house seen from the front and a little above: wall below, roof above,
// in the box (x, y, w, h). `bites` takes round bites out of it.
void draw_house(cairo_t* cr, double x, double y, double w, double h, Colour roof, int bites = 0);
// The bell tower that gives Zvongrad its name, in the box (x, y, w, h).
void draw_bell_tower(cairo_t* cr, double x, double y, double w, double h);
// A pine standing on (x, base_y).
void draw_pine(cairo_t* cr, double x, double base_y, double height, Colour needles);
// A leafy apple tree seen from above, canopy centred on (cx, cy).
void draw_apple_tree(cairo_t* cr, double cx, double cy, double radius);
void draw_pond(cairo_t* cr, double cx, double cy, double rx, double ry);
// A picket fence along y from x0 to x1.
void draw_fence(cairo_t* cr, double x0, double x1, double y);
void draw_well(cairo_t* cr, double cx, double cy, double radius);
void draw_haystack(cairo_t* cr, double cx, double cy, double radius);

// Grass with tufts and scattered flowers over the rectangle.
void draw_meadow(cairo_t* cr, double x, double y, double w, double h, Rng& rng, double density);
// A row of pine tops along the bottom edge of the picture, seen into the wood.
void draw_forest_edge(cairo_t* cr, double top, double width, Rng& rng);

// The game map, and its walk mask built from the same obstacle list: opaque
// black exactly where an obstacle stands, white elsewhere.
void draw_game_map(cairo_t* cr);
void draw_walk_mask(cairo_t* cr);

}  // namespace art
