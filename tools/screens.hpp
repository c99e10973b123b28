// The full-window pictures: the menu, the win and lose screens and the curtain.
#pragma once

#include <cairo.h>

namespace art {

void draw_main_menu(cairo_t* cr);
// The Munchbugs asleep and safe among the pines.
void draw_win_screen(cairo_t* cr);
// The swarm munching Zvongrad.
void draw_lose_screen(cairo_t* cr);
// One half of the red velvet stage curtain.
void draw_curtain(cairo_t* cr, int width, int height);

}  // namespace art
