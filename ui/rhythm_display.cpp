// Stand-in until the rhythm display lands.
#include "ui/rhythm_display.hpp"

namespace ui {

void draw_notefall() {}
void note_lines_to_screen() {}
void draw_note_line(SDL_Rect, int, bool) {}
void draw_possible_positions() {}

}  // namespace ui
