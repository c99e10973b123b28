// Stand-in until the drawing layer lands.
#include "ui/draw.hpp"

namespace ui {

const char* const FONT_PATH = "fonts/wellwaitfree.ttf";

void draw_outlined_text(const std::string&, double, Rgb, Rgb, Point) {}
void draw_rect_with_border_alpha(SDL_Surface*, Rgba, SDL_Rect, int, int) {}
void draw_rect_alpha(SDL_Surface*, Rgba, SDL_Rect) {}
void draw_circle_alpha(SDL_Surface*, Rgba, Point, double) {}
void init_draw() {}

}  // namespace ui
