// Drawing primitives: outlined text and semi-transparent shapes, drawn at
// once into the frame being composed.
#pragma once

#include <cstddef>
#include <string>

#include "base/pixels.hpp"

namespace ui {

constexpr Rgb GOLD{255, 215, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};

extern const char* const FONT_PATH;  // "fonts/wellwaitfree.ttf"

// Centred on position.x with the bottom of its line box at position.y; the
// point size is size's whole part. Throws GameFileError if the font is missing.
// Returns the rectangle outside which no pixel changed (empty when nothing
// was drawn).
SDL_Rect draw_outlined_text(const std::string& text, double size, Rgb color, Rgb ocolor,
                            Point position);
// width 0 fills; otherwise a frame `width` pixels thick inside rect.
void draw_rect_with_border_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect, int width,
                                 int border_radius);
void draw_rect_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect);
void draw_circle_alpha(SDL_Surface* surface, Rgba color, Point center, double radius);

// A layer of one colour without per-pixel opacity, laid over `rect` at the
// whole layer's opacity, as SDL blits such a layer (per channel
// old + (color - old) * opacity / 256, cut to whole levels).
void draw_layer_alpha(SDL_Surface* target, Rgb color, Uint8 opacity, SDL_Rect rect);

// Opens the font once and makes sure it has every Cyrillic letter: any valid
// font file can be dropped in, and one without Cyrillic would draw boxes.
// Throws GameFileError saying so.
void check_font();

// Renders the text as draw_outlined_text would and keeps it, drawing nothing,
// so that the frame that first shows it only lays it down. Returns whether it
// was rendered now (false when it was kept already or is empty). Throws
// GameFileError as draw_outlined_text does.
bool prerender_text(const std::string& text, double size, Rgb color, Rgb ocolor);
// Opens the font at size's whole part and keeps it, as the first text of that
// size would. Throws GameFileError as draw_outlined_text does.
void open_font(double size);
// How many rendered texts are kept.
std::size_t kept_texts();

// Drops the open fonts and the rendered texts (before TTF_Quit, and in tests).
void init_draw();

}  // namespace ui
