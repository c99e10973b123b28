// The pictures of the help pages, one per page.
#pragma once

#include <cairo.h>

namespace art {

constexpr int HELP_WIDTH = 420;  // taller than 340 would cover the page buttons
constexpr int HELP_HEIGHT = 330;
constexpr int HELP_PAGES = 5;

// Page 1: leading the creatures to the forest; 2: steering with the mouse;
// 3: the three lanes and their keys; 4: the golden hints on the hit bar;
// 5: the meter half full and the creatures following.
void draw_help_picture(cairo_t* cr, int page);

}  // namespace art
