// Drawing primitives: outlined text and semi-transparent shapes, drawn at
// once into the frame being composed.
#pragma once

#include <string>

#include "main/common.hpp"

namespace ui {

constexpr Rgb GOLD{255, 215, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};

extern const char* const FONT_PATH;  // "fonts/wellwaitfree.ttf"

// Centred on position.x with the bottom of its line box at position.y; the
// point size is size's whole part. Throws StartupError if the font is missing.
void draw_outlined_text(const std::string& text, double size, Rgb color, Rgb ocolor,
                        Point position);
// width 0 fills; otherwise a frame `width` pixels thick inside rect.
void draw_rect_with_border_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect, int width,
                                 int border_radius);
void draw_rect_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect);
void draw_circle_alpha(SDL_Surface* surface, Rgba color, Point center, double radius);

// Drops the open fonts and the rendered texts (before TTF_Quit, and in tests).
void init_draw();

}  // namespace ui
