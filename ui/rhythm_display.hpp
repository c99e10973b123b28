// The on-screen face of the rhythm engine: hit bar, score meter, note lines
// and hints. Also writes the engine's geometry before drawing.
#pragma once

#include <optional>

#include "base/pixels.hpp"

namespace ui {

// Beside Zindi when her position is given (in a game), in the menu's
// lower-left corner otherwise.
void draw_notefall(std::optional<Point> zindi_at = std::nullopt);
void note_lines_to_screen();
void draw_note_line(SDL_Rect box, int position, bool failed);
void draw_possible_positions();

}  // namespace ui
