// The frame being composed, the blit every room draws pictures with, the
// frame scaled into the window, and decoded pictures converted to the
// formats the game draws in.
#pragma once

#include "base/common.hpp"

namespace base {

// The surface the frame is drawn onto during draw(): the window's own
// surface, or a frame of the platform edge's when it scales or letterboxes.
extern SDL_Surface* screen;

// Lays `picture` onto `target` with its top-left corner at (x, y), giving the
// very pixels SDL_BlitSurface gives, only faster in the game's usual cases:
// an opaque picture in the target's own format is copied row by row (SDL's
// copy writes past the cache, which slows the blending that follows), and an
// ARGB8888 picture with blending is blended in place, several pixels at once.
// Anything else goes through SDL_BlitSurface.
void blit(SDL_Surface* picture, SDL_Surface* target, int x, int y);

// Shows all of `frame` in the rectangle `to` of `target`, scaled with
// bilinear filtering (each target pixel's centre mapped into the frame, the
// four nearest frame pixels weighed, edges held). Both surfaces are 32 bits
// per pixel in the same format; the opacity byte is filtered as any other.
// Pixels outside `to` and outside the target's clip rectangle are left.
void stretch_linear(const SDL_Surface* frame, SDL_Surface* target, SDL_Rect to);

// Copies all of `frame` into `target`, a 32-bit surface of the same size
// with red and blue at each other's places (XRGB8888 into XBGR8888, as a
// browser's canvas holds them); the other two bytes are copied as they are.
// Nothing is copied when the sizes differ or either is not 32-bit.
void copy_swapping_red_blue(const SDL_Surface* frame, SDL_Surface* target);

// `raw` in `format` (RGB888 or ARGB8888), with the very pixels
// SDL_ConvertSurfaceFormat gives: the decoders' usual layouts, RGB24 from
// JPEG and RGBA32 from PNG, are only bytes moved, which SDL's general
// converter does by working out every pixel from masks at several times the
// cost. Anything else is left to SDL. Null when SDL cannot make the surface.
SurfacePtr converted(SDL_Surface* raw, Uint32 format);

// Whether pixels of `s` can be blended in place: XRGB8888 or ARGB8888, the
// window's usual formats, laid out as the renderer's text is. Other formats
// go through SDL's own blit.
bool blendable(const SDL_Surface* s);
// r, g and b at their places in format f.
Uint32 packed(const SDL_PixelFormat* f, Uint32 r, Uint32 g, Uint32 b);
// Row y of a 32-bit surface.
Uint32* pixel_row(SDL_Surface* s, int y);

// Keeps a surface locked for direct pixel access while it lives.
class PixelLock {
public:
    explicit PixelLock(SDL_Surface* s) : s_(s) {
        if (SDL_MUSTLOCK(s_)) SDL_LockSurface(s_);
    }
    ~PixelLock() {
        if (SDL_MUSTLOCK(s_)) SDL_UnlockSurface(s_);
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

private:
    SDL_Surface* s_;
};

}  // namespace base
