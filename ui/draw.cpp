#include "ui/draw.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "base/files.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ui {

using base::blendable;
using base::blit;
using base::packed;
using base::pixel_row;
using base::PixelLock;

const char* const FONT_PATH = "fonts/wellwaitfree.ttf";

namespace {

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// A text rendered once: the letters and the outline as the renderer gives
// them, and the box 2 pixels larger on every side where they are laid as five
// layers: the four diagonal outline copies in drawing order, then the
// letters. Only the box's covered pixels are kept, row by row, in runs.
struct RenderedText {
    SurfacePtr letters;
    SurfacePtr outline;
    int box_w = 0, box_h = 0;
    // A stretch [from, to) of box columns that some layer covers. Where an
    // opaque layer covers every pixel, what lies under no longer matters: the
    // final colours are worked out once and kept in `fixed` from `at` on.
    // Elsewhere the five layers' opacities are kept in `mixed`, LAYERS bytes
    // per pixel from `at` on.
    struct Run {
        int from, to;
        bool fixed;
        std::size_t at;
    };
    std::vector<Run> runs;              // row by row, left to right
    std::vector<std::size_t> row_runs;  // row y's runs: [row_runs[y], row_runs[y + 1])
    std::vector<Uint32> fixed;          // 0xAARRGGBB, as on a target with opacity
    std::vector<Uint8> mixed;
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
    FontPtr opened(TTF_OpenFontRW(base::open_game_file(FONT_PATH).release(), 1, ptsize));
    if (!opened)
        throw GameFileError(std::string("cannot load ") + FONT_PATH + ": " + TTF_GetError());
    return fonts.emplace(ptsize, std::move(opened)).first->second.get();
}

// Every letter of the Russian alphabet; each is two bytes of UTF-8.
const char* const CYRILLIC_LETTERS =
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

SurfacePtr render(TTF_Font* font, const std::string& text, Rgb color) {
    SurfacePtr rendered(
        TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255}));
    if (!rendered)
        throw std::runtime_error("cannot render text \"" + text +
                                 "\": " + std::string(TTF_GetError()));
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rendered.reset(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!rendered)
            throw std::runtime_error(std::string("cannot convert text: ") + SDL_GetError());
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

// The five layers' opacities for every pixel of the box, LAYERS per pixel.
std::vector<Uint8> stack_layers(RenderedText& r) {
    r.box_w = r.letters->w + 2 * OUTLINE;
    r.box_h = r.letters->h + 2 * OUTLINE;
    std::vector<Uint8> layers(std::size_t(r.box_w) * r.box_h * LAYERS, 0);
    for (int y = 0; y < r.box_h; ++y) {
        for (int x = 0; x < r.box_w; ++x) {
            Uint8* p = &layers[(std::size_t(y) * r.box_w + x) * LAYERS];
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
        }
    }
    return layers;
}

void find_runs(RenderedText& r, const std::vector<Uint8>& layers, Rgb color, Rgb ocolor);

const RenderedText& rendered_text(const std::string& text, int ptsize, Rgb color, Rgb ocolor) {
    TextKey key{text, ptsize, color_key(color), color_key(ocolor)};
    auto found = texts.find(key);
    if (found != texts.end()) return found->second;
    TTF_Font* f = font(ptsize);
    RenderedText r;
    r.letters = render(f, text, color);
    r.outline = render(f, text, ocolor);
    find_runs(r, stack_layers(r), color, ocolor);
    if (texts.size() >= MAX_CACHED_TEXTS) texts.clear();
    return texts.emplace(std::move(key), std::move(r)).first->second;
}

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
    // Box columns inside the clip rectangle.
    const int left = clipped.x - x, right = clipped.x + clipped.w - x;
    for (int ty = clipped.y; ty < clipped.y + clipped.h; ++ty) {
        Uint32* dst = pixel_row(target, ty) + x;
        for (std::size_t i = r.row_runs[ty - y]; i < r.row_runs[ty - y + 1]; ++i) {
            const RenderedText::Run& run = r.runs[i];
            const int from = std::max(run.from, left), to = std::min(run.to, right);
            if (from >= to) continue;
            if (run.fixed) {
                const Uint32* fixed = &r.fixed[run.at + std::size_t(from - run.from)];
                for (int bx = from; bx < to; ++bx, ++fixed)
                    dst[bx] = has_alpha ? *fixed : (*fixed & 0xffffff) | (dst[bx] & 0xff000000u);
                continue;
            }
            const Uint8* p = &r.mixed[run.at + std::size_t(from - run.from) * LAYERS];
            for (int bx = from; bx < to; ++bx, p += LAYERS) {
                for (int k = 0; k < 4; ++k) blend_pixel(dst[bx], outline, p[k], has_alpha);
                blend_pixel(dst[bx], letters, p[4], has_alpha);
            }
        }
    }
}

// Splits each row of the box into runs of covered pixels, a new run where
// the kind changes, and keeps what each kind needs.
void find_runs(RenderedText& r, const std::vector<Uint8>& layers, Rgb color, Rgb ocolor) {
    const Uint32 colors[LAYERS] = {color_key(ocolor), color_key(ocolor), color_key(ocolor),
                                   color_key(ocolor), color_key(color)};
    r.runs.clear();
    r.row_runs.assign(1, 0);
    r.fixed.clear();
    r.mixed.clear();
    for (int y = 0; y < r.box_h; ++y) {
        for (int x = 0; x < r.box_w; ++x) {
            const Uint8* p = &layers[(std::size_t(y) * r.box_w + x) * LAYERS];
            if ((p[0] | p[1] | p[2] | p[3] | p[4]) == 0) continue;
            // After stack_layers, an opaque layer is the first one present.
            const auto first = std::find_if(p, p + LAYERS, [](Uint8 a) { return a != 0; }) - p;
            const bool opaque = p[first] == 255;
            const bool extends = r.runs.size() > r.row_runs.back() && r.runs.back().to == x &&
                                 r.runs.back().fixed == opaque;
            if (!extends)
                r.runs.push_back({x, x, opaque, opaque ? r.fixed.size() : r.mixed.size()});
            r.runs.back().to = x + 1;
            if (!opaque) {
                r.mixed.insert(r.mixed.end(), p, p + LAYERS);
                continue;
            }
            Uint32 pixel = 0xff000000u | colors[first];
            for (auto k = first + 1; k < LAYERS; ++k) blend_pixel(pixel, colors[k], p[k], true);
            r.fixed.push_back(pixel);
        }
        r.row_runs.push_back(r.runs.size());
    }
}

// One pixel of SDL's blit of a layer without per-pixel opacity at the whole
// layer's opacity a: per colour byte old + ((color - old) * a) / 256 in
// 16-bit steps that wrap, as SDL computes it; the top byte is kept, and set
// when the target has opacity.
inline Uint32 layer_pixel(Uint32 color, Uint32 old, Uint32 a, Uint32 amask) {
    Uint32 out = (old & 0xff000000u) | amask;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 c = color >> shift & 0xff, o = old >> shift & 0xff;
        const Uint32 step = ((c - o) & 0xffff) * a & 0xffff;
        out |= ((o + (step >> 8)) & 0xff) << shift;
    }
    return out;
}

void layer_row(Uint32 color, Uint32* dst, int n, Uint32 a, Uint32 amask) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
    const auto a_lane = static_cast<short>(a);
    const __m128i a16 = _mm_set_epi16(0, a_lane, a_lane, a_lane, 0, a_lane, a_lane, a_lane);
    const __m128i low_bytes = _mm_set1_epi16(0xff);
    const __m128i set_top = _mm_set1_epi32(static_cast<int>(amask));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        __m128i halves[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i d16 = h == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
            const __m128i step = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c16, d16), a16), 8);
            halves[h] = _mm_and_si128(_mm_add_epi16(d16, step), low_bytes);
        }
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(halves[0], halves[1]), set_top));
    }
#endif
    for (; i < n; ++i) dst[i] = layer_pixel(color, dst[i], a, amask);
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
        blit(layer.get(), target, box.x, box.y);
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

SDL_Rect draw_outlined_text(const std::string& text, double size, Rgb color, Rgb ocolor,
                            Point position) {
    const int ptsize = static_cast<int>(size);
    // Open the font even for an empty text, so a missing file shows at once.
    font(std::max(ptsize, 1));
    SDL_Surface* target = base::screen;
    if (text.empty() || ptsize < 1 || !target) return {0, 0, 0, 0};
    const RenderedText& r = rendered_text(text, ptsize, color, ocolor);
    const double x0 = position.x - r.letters->w / 2.0;
    const double y0 = position.y - r.letters->h;
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);
    // Whole-pixel places of the four outline copies, each cut on its own.
    const int left = static_cast<int>(x0 - OUTLINE), right = static_cast<int>(x0 + OUTLINE);
    const int top = static_cast<int>(y0 - OUTLINE), bottom = static_cast<int>(y0 + OUTLINE);
    const SDL_Rect touched{left, top, right - left + r.letters->w, bottom - top + r.letters->h};
    if (blendable(target) && left == x - OUTLINE && right == x + OUTLINE && top == y - OUTLINE &&
        bottom == y + OUTLINE) {
        blend_text(target, r, color, ocolor, x - OUTLINE, y - OUTLINE);
        return touched;
    }
    // Within 2 pixels of the window's left or top edge, where cutting towards
    // zero spaces the copies unevenly, and on other pixel formats: the five
    // blits one by one.
    const int places[4][2] = {{right, bottom}, {right, top}, {left, bottom}, {left, top}};
    for (const auto& p : places) blit(r.outline.get(), target, p[0], p[1]);
    blit(r.letters.get(), target, x, y);
    return touched;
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

void draw_layer_alpha(SDL_Surface* target, Rgb color, Uint8 opacity, SDL_Rect rect) {
    if (!target || rect.w <= 0 || rect.h <= 0) return;
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&rect, &target->clip_rect, &clipped)) return;
    if (!blendable(target) || opacity == 255) {
        // Other formats, and the opaque layer that covers all: SDL's own way.
        SurfacePtr layer(
            SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_RGB888));
        if (!layer) return;
        SDL_FillRect(layer.get(), nullptr, SDL_MapRGB(layer->format, color.r, color.g, color.b));
        SDL_SetSurfaceAlphaMod(layer.get(), opacity);
        SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(layer.get(), nullptr, target, &rect);
        return;
    }
    PixelLock lock(target);
    const Uint32 packed_color = packed(target->format, color.r, color.g, color.b);
    for (int ty = clipped.y; ty < clipped.y + clipped.h; ++ty)
        layer_row(packed_color, pixel_row(target, ty) + clipped.x, clipped.w, opacity,
                  target->format->Amask);
}

void check_font() {
    TTF_Font* f = font(20);
    std::string missing;
    int letters = 0;
    for (const char* c = CYRILLIC_LETTERS; c[0] && c[1]; c += 2, ++letters) {
        const Uint32 code = Uint32(c[0] & 0x1F) << 6 | Uint32(c[1] & 0x3F);
        if (!TTF_GlyphIsProvided32(f, code)) missing.append(c, 2);
    }
    if (missing.empty()) return;
    const std::string what = int(missing.size() / 2) == letters
                                 ? " has no Cyrillic letters"
                                 : " lacks the Cyrillic letters " + missing;
    throw GameFileError(std::string("cannot use ") + FONT_PATH + ":" + what +
                        ", which the game's Russian texts need");
}

bool prerender_text(const std::string& text, double size, Rgb color, Rgb ocolor) {
    const int ptsize = static_cast<int>(size);
    if (text.empty() || ptsize < 1) return false;
    if (texts.count({text, ptsize, color_key(color), color_key(ocolor)}) != 0) return false;
    rendered_text(text, ptsize, color, ocolor);
    return true;
}

void open_font(double size) {
    font(std::max(static_cast<int>(size), 1));
}

std::size_t kept_texts() {
    return texts.size();
}

void init_draw() {
    texts.clear();
    fonts.clear();
}

}  // namespace ui
