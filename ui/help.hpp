// The six help pages drawn over the right part of the menu.
#pragma once

#include <string>
#include <vector>

#include "base/common.hpp"

namespace ui {

struct HelpLine {
    double y;  // bottom of the line box
    bool heading;
    std::string text;
};

// The lines of page 1..6.
const std::vector<HelpLine>& help_page(int page);

// One text of a page as draw_outlined_text draws it.
struct PageText {
    std::string text;
    double size;
    Rgb color, ocolor;
    Point position;
};
// Every text of page 1..6 besides the page buttons, in drawing order: the
// lines, then page 3's coloured keys.
std::vector<PageText> page_texts(int page);
// Returns a rectangle outside which no pixel changed.
SDL_Rect draw_instruction();
// Makes ready, a piece at a time, the memory in which the overlay keeps its
// last drawing, so that the first frame of the help does not wait for it.
// Returns whether any is left.
bool ready_overlay_memory();
// Forgets the overlay's last drawing and gives back its memory, as before
// the help was first drawn.
void init_help();

}  // namespace ui
