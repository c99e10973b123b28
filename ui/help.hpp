// The six help pages drawn over the right part of the menu.
#pragma once

#include <string>
#include <vector>

#include "main/common.hpp"

namespace ui {

struct HelpLine {
    double y;  // bottom of the line box
    bool heading;
    std::string text;
};

// The lines of page 1..6.
const std::vector<HelpLine>& help_page(int page);
// Returns a rectangle outside which no pixel changed.
SDL_Rect draw_instruction();

}  // namespace ui
