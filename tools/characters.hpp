// Zindi and the Munchbugs, drawn in their sprite boxes at the origin of the
// context. Scenes reuse them at any scale through the cairo transform.
#pragma once

#include <cairo.h>

#include "tools/canvas.hpp"

namespace art {

// Zindi's sprite box; her feet touch the ground at (32, 70).
constexpr int ZINDI_WIDTH = 64;
constexpr int ZINDI_HEIGHT = 80;
constexpr double ZINDI_FOOT_X = 32;
constexpr double ZINDI_FOOT_Y = 70;
constexpr int WALK_FRAMES = 4;

// A Munchbug's sprite box.
constexpr int MUNCHBUG_WIDTH = 65;
constexpr int MUNCHBUG_HEIGHT = 41;
constexpr int WING_FRAMES = 4;

enum class Facing { DownLeft, DownRight, UpLeft, UpRight };
enum class BugColour { Blue, Pink, Yellow, Brown };
enum class Mood { Happy, Munching, Sleepy };

Colour munchbug_fur(BugColour colour);

// `step` 0 is the standing pose; 1 to 3 walk on from it and loop back.
void draw_zindi(cairo_t* cr, Facing facing, int step);

// `wing_phase` 0 to 3: wings up, halfway, down, halfway.
void draw_munchbug(cairo_t* cr, BugColour colour, bool facing_right, int wing_phase,
                   Mood mood = Mood::Happy);

}  // namespace art
