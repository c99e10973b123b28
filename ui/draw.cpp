#include "ui/draw.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "main/shell.hpp"

namespace ui {

const char* const FONT_PATH = "fonts/wellwaitfree.ttf";

namespace {

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// A text rendered once: the letters and the outline as the renderer gives
// them, and for every pixel of the box 2 pixels larger on every side the
// opacities of the five layers over it: the four diagonal outline copies in
// drawing order, then the letters.
struct RenderedText {
    SurfacePtr letters;
    SurfacePtr outline;
    int box_w = 0, box_h = 0;
    std::vector<Uint8> layers;  // LAYERS per pixel, row by row
    // Per row, the columns [from, to) that any layer covers.
    std::vector<std::pair<int, int>> inked;
};
constexpr int LAYERS = 5;

using TextKey = std::tuple<std::string, int, Uint32, Uint32>;  // text, point size, colours

constexpr int OUTLINE = 2;  // pixels
// Enough for every label, help line and clock value; past it the cache starts
// afresh so that no run can grow it without bound.
constexpr std::size_t MAX_CACHED_TEXTS = 1000;

std::map<int, FontPtr> fonts;  // by point size
std::map<TextKey, RenderedText> texts;

Uint32 color_key(Rgb c) {
    return Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
}

TTF_Font* font(int ptsize) {
    auto found = fonts.find(ptsize);
    if (found != fonts.end()) return found->second.get();
    FontPtr opened(TTF_OpenFont(FONT_PATH, ptsize));
    if (!opened)
        throw StartupError(std::string("cannot load ") + FONT_PATH + ": " + TTF_GetError());
    return fonts.emplace(ptsize, std::move(opened)).first->second.get();
}

SurfacePtr render(TTF_Font* font, const std::string& text, Rgb color) {
    SurfacePtr rendered(
        TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255}));
    if (!rendered)
        throw StartupError("cannot render text \"" + text + "\": " + std::string(TTF_GetError()));
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!rendered) throw StartupError(std::string("cannot convert text: ") + SDL_GetError());
    }
    return rendered;
}

Uint8 alpha_at(const SDL_Surface* s, int x, int y) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] >> 24;
}

// Box offsets of the outline copies at (x0 + 2, y0 + 2), (x0 + 2, y0 - 2),
// (x0 - 2, y0 + 2) and (x0 - 2, y0 - 2), in this order, and of the letters.
constexpr int COPY_OFFSETS[4][2] = {{4, 4}, {4, 0}, {0, 4}, {0, 0}};
constexpr int LETTERS_OFFSET = OUTLINE;

void stack_layers(RenderedText& r) {
    r.box_w = r.letters->w + 2 * OUTLINE;
    r.box_h = r.letters->h + 2 * OUTLINE;
    r.layers.assign(std::size_t(r.box_w) * r.box_h * LAYERS, 0);
    r.inked.assign(r.box_h, {0, 0});
    for (int y = 0; y < r.box_h; ++y) {
        int from = r.box_w, to = 0;
        for (int x = 0; x < r.box_w; ++x) {
            Uint8* p = &r.layers[(std::size_t(y) * r.box_w + x) * LAYERS];
            for (int k = 0; k < 4; ++k)
                p[k] = alpha_at(r.outline.get(), x - COPY_OFFSETS[k][0], y - COPY_OFFSETS[k][1]);
            p[4] = alpha_at(r.letters.get(), x - LETTERS_OFFSET, y - LETTERS_OFFSET);
            // An opaque layer replaces what lies under it: the layers before
            // the last opaque one would change nothing.
            for (int k = LAYERS - 1; k > 0; --k)
                if (p[k] == 255) {
                    std::fill(p, p + k, 0);
                    break;
                }
            if ((p[0] | p[1] | p[2] | p[3] | p[4]) != 0) {
                from = std::min(from, x);
                to = x + 1;
            }
        }
        if (from < to) r.inked[y] = {from, to};
    }
}

const RenderedText& rendered_text(const std::string& text, int ptsize, Rgb color, Rgb ocolor) {
    TextKey key{text, ptsize, color_key(color), color_key(ocolor)};
    auto found = texts.find(key);
    if (found != texts.end()) return found->second;
    TTF_Font* f = font(ptsize);
    RenderedText r;
    r.letters = render(f, text, color);
    r.outline = render(f, text, ocolor);
    stack_layers(r);
    if (texts.size() >= MAX_CACHED_TEXTS) texts.clear();
    return texts.emplace(std::move(key), std::move(r)).first->second;
}

// Whether pixels of `s` can be blended in place: XRGB8888 or ARGB8888, the
// window's usual formats, laid out as the renderer's text is, so that the
// blit whose steps blend_pixel repeats is the one SDL would use. Other
// formats go through SDL's own blit.
bool blendable(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 &&
           f->Bmask == 0x000000ff && (f->Amask == 0 || f->Amask == 0xff000000);
}

Uint32 packed(const SDL_PixelFormat* f, Uint32 r, Uint32 g, Uint32 b) {
    return r << f->Rshift | g << f->Gshift | b << f->Bshift;
}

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

// color * a / 255 + old * (1 - a / 255) on the three channels at once, in the
// integer steps of SDL's own per-pixel-alpha blit: each term cut by a shift,
// opaque copied, transparent left alone. Blending here thus gives the very
// pixels that blitting a layer gives. A target's own opacity grows as a blit
// makes it grow; the spare byte of XRGB is kept.
inline void blend_pixel(Uint32& pixel, Uint32 color, Uint32 a, bool has_alpha) {
    if (a == 0) return;
    if (a == 255) {
        pixel = color | (has_alpha ? 0xff000000u : pixel & 0xff000000u);
        return;
    }
    const Uint32 ia = 255 - a;
    const Uint32 rgb =
        ((((color & 0xff00ff) * a) >> 8) & 0xff00ff) + ((((color & 0xff00) * a) >> 8) & 0xff00) +
        ((((pixel & 0xff00ff) * ia) >> 8) & 0xff00ff) + ((((pixel & 0xff00) * ia) >> 8) & 0xff00);
    const Uint32 top =
        has_alpha ? (((255 * a) >> 8) + (((pixel >> 24) * ia) >> 8)) << 24 : pixel & 0xff000000u;
    pixel = rgb | top;
}

Uint32* pixel_row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// Lays an ARGB8888 picture onto the target at (x, y), blending by its
// per-pixel opacity, within the target's clip rectangle.
void blend_picture(SDL_Surface* target, SDL_Surface* picture, int x, int y) {
    if (!blendable(target)) {
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(picture, nullptr, target, &at);
        return;
    }
    SDL_Rect area{x, y, picture->w, picture->h}, clipped;
    if (!SDL_IntersectRect(&area, &target->clip_rect, &clipped)) return;
    PixelLock lock(target);
    const SDL_PixelFormat* f = target->format;
    const bool has_alpha = f->Amask != 0;
    for (int ty = clipped.y; ty < clipped.y + clipped.h; ++ty) {
        const Uint32* src = pixel_row(picture, ty - y);
        Uint32* dst = pixel_row(target, ty);
        for (int tx = clipped.x; tx < clipped.x + clipped.w; ++tx) {
            Uint32 p = src[tx - x];
            if (p >> 24 == 0) continue;
            blend_pixel(dst[tx], packed(f, p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff), p >> 24,
                        has_alpha);
        }
    }
}

// The five blits of an outlined text in one pass: for each pixel, the four
// outline copies and then the letters, blended one after another exactly as
// separate blits would, at (x, y) for the box's top-left corner.
void blend_text(SDL_Surface* target, const RenderedText& r, Rgb color, Rgb ocolor, int x, int y) {
    SDL_Rect area{x, y, r.box_w, r.box_h}, clipped;
    if (!SDL_IntersectRect(&area, &target->clip_rect, &clipped)) return;
    PixelLock lock(target);
    const SDL_PixelFormat* f = target->format;
    const bool has_alpha = f->Amask != 0;
    const Uint32 letters = packed(f, color.r, color.g, color.b);
    const Uint32 outline = packed(f, ocolor.r, ocolor.g, ocolor.b);
    for (int ty = clipped.y; ty < clipped.y + clipped.h; ++ty) {
        Uint32* dst = pixel_row(target, ty);
        const auto [inked_from, inked_to] = r.inked[ty - y];
        const int from = std::max(clipped.x, x + inked_from);
        const int to = std::min(clipped.x + clipped.w, x + inked_to);
        const Uint8* p = &r.layers[(std::size_t(ty - y) * r.box_w + (from - x)) * LAYERS];
        for (int tx = from; tx < to; ++tx, p += LAYERS) {
            if ((p[0] | p[1] | p[2] | p[3] | p[4]) == 0) continue;
            for (int k = 0; k < 4; ++k) blend_pixel(dst[tx], outline, p[k], has_alpha);
            blend_pixel(dst[tx], letters, p[4], has_alpha);
        }
    }
}

// A shape as runs of covered pixels: for row `row` of its w x h box, fills
// up to two half-open runs [from, to) of box columns and returns their count.
struct Run {
    int from, to;
};
using RowRuns = std::function<int(int row, Run runs[2])>;

// Blends `color` at its opacity into the covered pixels of the box at
// (box.x, box.y): every covered pixel once, so the shape is one layer.
void blend_shape(SDL_Surface* target, Rgba color, SDL_Rect box, const RowRuns& row_runs) {
    if (!target || box.w <= 0 || box.h <= 0 || color.a == 0) return;
    if (!blendable(target)) {
        // Other pixel formats: a transparent layer with the shape, blitted.
        SurfacePtr layer(
            SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!layer) return;
        Uint32 fill =
            Uint32(color.a) << 24 | Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b;
        Run runs[2];
        for (int j = 0; j < box.h; ++j) {
            int n = row_runs(j, runs);
            for (int k = 0; k < n; ++k)
                std::fill(pixel_row(layer.get(), j) + runs[k].from,
                          pixel_row(layer.get(), j) + runs[k].to, fill);
        }
        blend_picture(target, layer.get(), box.x, box.y);
        return;
    }
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&box, &target->clip_rect, &clipped)) return;
    PixelLock lock(target);
    const bool has_alpha = target->format->Amask != 0;
    const Uint32 packed_color = packed(target->format, color.r, color.g, color.b);
    Run runs[2];
    for (int ty = clipped.y; ty < clipped.y + clipped.h; ++ty) {
        Uint32* dst = pixel_row(target, ty);
        int n = row_runs(ty - box.y, runs);
        for (int k = 0; k < n; ++k) {
            int from = std::max(box.x + runs[k].from, clipped.x);
            int to = std::min(box.x + runs[k].to, clipped.x + clipped.w);
            for (int tx = from; tx < to; ++tx)
                blend_pixel(dst[tx], packed_color, color.a, has_alpha);
        }
    }
}

// Columns of row `row` whose pixel centres lie inside a w x h rectangle with
// corners rounded to `radius` (0: square), as [from, to).
Run rounded_row(int w, int h, int radius, int row) {
    radius = std::min({radius, w / 2, h / 2});
    if (radius <= 0) return {0, w};
    double cy = row + 0.5;
    double dy = 0;
    if (cy < radius) dy = radius - cy;
    if (cy > h - radius) dy = cy - (h - radius);
    double dx = std::sqrt(std::max(0.0, double(radius) * radius - dy * dy));
    // Covered when radius - dx <= column + 0.5 <= w - radius + dx.
    int from = std::max(0, int(std::ceil(radius - dx - 0.5)));
    int to = std::min(w, int(std::floor(w - radius + dx - 0.5)) + 1);
    return {from, std::max(from, to)};
}

}  // namespace

void draw_outlined_text(const std::string& text, double size, Rgb color, Rgb ocolor,
                        Point position) {
    const int ptsize = static_cast<int>(size);
    // Open the font even for an empty text, so a missing file shows at once.
    font(std::max(ptsize, 1));
    SDL_Surface* target = shell::screen;
    if (text.empty() || ptsize < 1 || !target) return;
    const RenderedText& r = rendered_text(text, ptsize, color, ocolor);
    const double x0 = position.x - r.letters->w / 2.0;
    const double y0 = position.y - r.letters->h;
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);
    // Whole-pixel places of the four outline copies, each cut on its own.
    const int left = static_cast<int>(x0 - OUTLINE), right = static_cast<int>(x0 + OUTLINE);
    const int top = static_cast<int>(y0 - OUTLINE), bottom = static_cast<int>(y0 + OUTLINE);
    if (blendable(target) && left == x - OUTLINE && right == x + OUTLINE && top == y - OUTLINE &&
        bottom == y + OUTLINE) {
        blend_text(target, r, color, ocolor, x - OUTLINE, y - OUTLINE);
        return;
    }
    // Within 2 pixels of the window's left or top edge, where cutting towards
    // zero spaces the copies unevenly, and on other pixel formats: the five
    // blits one by one.
    const int places[4][2] = {{right, bottom}, {right, top}, {left, bottom}, {left, top}};
    for (const auto& p : places) blend_picture(target, r.outline.get(), p[0], p[1]);
    blend_picture(target, r.letters.get(), x, y);
}

void draw_rect_with_border_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect, int width,
                                 int border_radius) {
    const int w = rect.w, h = rect.h;
    blend_shape(surface, color, rect, [&](int row, Run runs[2]) {
        runs[0] = rounded_row(w, h, border_radius, row);
        const int inner_w = w - 2 * width, inner_h = h - 2 * width;
        if (width <= 0 || inner_w <= 0 || inner_h <= 0 || row < width || row >= h - width) return 1;
        // A frame: the outer shape less the inner one, inset by `width`.
        Run inner = rounded_row(inner_w, inner_h, std::max(0, border_radius - width), row - width);
        if (inner.from >= inner.to) return 1;
        runs[1] = {inner.to + width, runs[0].to};
        runs[0].to = inner.from + width;
        return 2;
    });
}

void draw_rect_alpha(SDL_Surface* surface, Rgba color, SDL_Rect rect) {
    blend_shape(surface, color, rect, [&](int, Run runs[2]) {
        runs[0] = {0, rect.w};
        return 1;
    });
}

void draw_circle_alpha(SDL_Surface* surface, Rgba color, Point center, double radius) {
    // The bounding square: 2 * radius wide, grown about the centre's pixel.
    const int side = static_cast<int>(2 * radius);
    const SDL_Rect square{static_cast<int>(center.x) - side / 2,
                          static_cast<int>(center.y) - side / 2, side, side};
    blend_shape(surface, color, square, [&](int row, Run runs[2]) {
        // Pixel centres within radius of (radius, radius) in the square.
        double dy = row + 0.5 - radius;
        double dx2 = radius * radius - dy * dy;
        if (dx2 < 0) return 0;
        double dx = std::sqrt(dx2);
        int from = std::max(0, int(std::ceil(radius - dx - 0.5)));
        int to = std::min(side, int(std::floor(radius + dx - 0.5)) + 1);
        runs[0] = {from, std::max(from, to)};
        return 1;
    });
}

void init_draw() {
    texts.clear();
    fonts.clear();
}

}  // namespace ui
