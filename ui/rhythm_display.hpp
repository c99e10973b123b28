// The on-screen face of the rhythm engine: hit bar, score meter, note lines
// and hints. Also writes the engine's geometry before drawing.
#pragma once

#include "main/common.hpp"

namespace ui {

void draw_notefall();
void note_lines_to_screen();
void draw_note_line(SDL_Rect box, int position, bool failed);
void draw_possible_positions();

}  // namespace ui
