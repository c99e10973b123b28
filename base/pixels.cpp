#include "base/pixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace base {

SDL_Surface* screen = nullptr;

namespace {

// One pixel of SDL's per-pixel-alpha blit of an ARGB8888 picture onto a
// 32-bit target with red, green and blue in the low three bytes: per byte
// src * a / 256 + old * (255 - a) / 256, each term cut, the top byte taking
// 255 for src; opaque pixels copied, transparent ones left.
inline Uint32 blend_argb(Uint32 src, Uint32 old) {
    const Uint32 a = src >> 24;
    if (a == 0) return old;
    if (a == 255) return src;
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 s = shift == 24 ? 255 : src >> shift & 0xff;
        out |= ((s * a >> 8) + ((old >> shift & 0xff) * (255 - a) >> 8)) << shift;
    }
    return out;
}

#ifdef __SSE2__
// blend_argb on four pixels at once, in 16-bit lanes.
inline __m128i blend_argb4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i alpha = _mm_and_si128(s, top);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    if (_mm_movemask_epi8(clear) == 0xffff) return d;
    const __m128i opaque = _mm_cmpeq_epi32(alpha, top);
    if (_mm_movemask_epi8(opaque) == 0xffff) return s;
    const __m128i full = _mm_set1_epi16(255);
    const __m128i top_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i s16 = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
        const __m128i d16 = h == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
        // Each pixel's opacity in all four of its lanes.
        const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        const __m128i s_part =
            _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a16, top_lanes)), 8);
        const __m128i d_part = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a16, full)), 8);
        halves[h] = _mm_add_epi16(s_part, d_part);
    }
    const __m128i blended = _mm_packus_epi16(halves[0], halves[1]);
    const __m128i keep = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s));
    return _mm_or_si128(keep, _mm_andnot_si128(_mm_or_si128(clear, opaque), blended));
}
#endif

void blend_argb_row(const Uint32* src, Uint32* dst, int n) {
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Four transparent pixels leave the target as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) ==
            0xffff)
            continue;
        _mm_storeu_si128(at, blend_argb4(s, _mm_loadu_si128(at)));
    }
#endif
    for (; i < n; ++i) dst[i] = blend_argb(src[i], dst[i]);
}

// Whether SDL would blit `picture` with no more than its own pixels and, for
// ARGB8888, their opacity: no colour key, no colour or opacity modulation, not
// run-length encoded (whose pixels SDL keeps elsewhere), not the target itself.
bool unmodulated(SDL_Surface* picture, const SDL_Surface* target) {
    Uint8 alpha = 0, r = 0, g = 0, b = 0;
    SDL_GetSurfaceAlphaMod(picture, &alpha);
    SDL_GetSurfaceColorMod(picture, &r, &g, &b);
    return picture != target && !SDL_HasColorKey(picture) && !SDL_HasSurfaceRLE(picture) &&
           alpha == 255 && r == 255 && g == 255 && b == 255 && !picture->format->palette;
}

// Calls row_fn for each row of the target's `clipped` area with the start of
// that row in the picture laid at (x, y) and in the target.
void for_each_row(SDL_Surface* picture, SDL_Surface* target, const SDL_Rect& clipped, int x, int y,
                  const std::function<void(const Uint8*, Uint8*)>& row_fn) {
    const int bpp = target->format->BytesPerPixel;
    const auto* src = static_cast<const Uint8*>(picture->pixels) +
                      std::size_t(clipped.y - y) * picture->pitch +
                      std::size_t(clipped.x - x) * bpp;
    auto* dst = static_cast<Uint8*>(target->pixels) + std::size_t(clipped.y) * target->pitch +
                std::size_t(clipped.x) * bpp;
    for (int j = 0; j < clipped.h; ++j, src += picture->pitch, dst += target->pitch)
        row_fn(src, dst);
}

}  // namespace

bool blendable(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 &&
           f->Bmask == 0x000000ff && (f->Amask == 0 || f->Amask == 0xff000000);
}

Uint32 packed(const SDL_PixelFormat* f, Uint32 r, Uint32 g, Uint32 b) {
    return r << f->Rshift | g << f->Gshift | b << f->Bshift;
}

Uint32* pixel_row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

void blit(SDL_Surface* picture, SDL_Surface* target, int x, int y) {
    if (!picture || !target) return;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(picture, &mode);
    const bool same_format = picture->format->format == target->format->format;
    const bool copy = mode == SDL_BLENDMODE_NONE && same_format;
    const bool blend = mode == SDL_BLENDMODE_BLEND && blendable(target) &&
                       picture->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (!(copy || blend) || !unmodulated(picture, target)) {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(picture, nullptr, target, &at);
        return;
    }
    SDL_Rect area{x, y, picture->w, picture->h}, clipped;
    if (!SDL_IntersectRect(&area, &target->clip_rect, &clipped)) return;
    PixelLock lock(target);
    if (copy) {
        const std::size_t bytes = std::size_t(clipped.w) * target->format->BytesPerPixel;
        for_each_row(picture, target, clipped, x, y,
                     [bytes](const Uint8* src, Uint8* dst) { std::memcpy(dst, src, bytes); });
    } else {
        for_each_row(picture, target, clipped, x, y, [&clipped](const Uint8* src, Uint8* dst) {
            blend_argb_row(reinterpret_cast<const Uint32*>(src), reinterpret_cast<Uint32*>(dst),
                           clipped.w);
        });
    }
}

namespace {

// Where a target pixel's centre falls among n source pixels scaled to m:
// the left (or upper) neighbour and the weight of the right one, 0..255.
struct Tap {
    int at;
    Uint32 weight;
};

std::vector<Tap> taps(int n, int m) {
    std::vector<Tap> out(std::size_t(std::max(m, 0)));
    for (int i = 0; i < m; ++i) {
        const double s = std::clamp((i + 0.5) * n / m - 0.5, 0.0, double(n - 1));
        int at = int(s);
        Uint32 weight = Uint32(std::lround((s - at) * 256));
        if (weight == 256 || at == n - 1) {
            // The right neighbour alone: take it as the left one.
            at = std::min(at + (weight == 256), n - 1);
            weight = 0;
        }
        out[std::size_t(i)] = {at, weight};
    }
    return out;
}

// Two frame rows weighed into one: per byte (upper * (256 - weight) + lower *
// weight) / 256, cut.
void blend_rows(const Uint32* upper, const Uint32* lower, Uint32 weight, Uint32* out, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i b = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 4 <= n; i += 4) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), a),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), b)),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), a),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), b)),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        Uint32 p = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const Uint32 cu = upper[i] >> shift & 0xff, cl = lower[i] >> shift & 0xff;
            p |= ((cu * (256 - weight) + cl * weight) >> 8) << shift;
        }
        out[i] = p;
    }
}

// Per target column, the weights of its left and right neighbour for each
// of the four bytes, as 16-bit lanes: 256 - weight four times, then weight.
using ColumnWeights = std::vector<std::array<Sint16, 8>>;

ColumnWeights column_weights(const std::vector<Tap>& xs) {
    ColumnWeights out(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (int k = 0; k < 8; ++k)
            out[i][std::size_t(k)] = static_cast<Sint16>(k < 4 ? 256 - xs[i].weight : xs[i].weight);
    return out;
}

// A row scaled across: each target column weighs its two frame neighbours.
// The row holds one pixel past the last neighbour, so a pair is always read.
void stretch_row(const Uint32* row, const std::vector<Tap>& xs, const ColumnWeights& weights,
                 Uint32* out) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= xs.size(); i += 2) {
        // Each pixel's neighbour pair in 16-bit lanes, times its weights.
        const __m128i pair0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xs[i].at));
        const __m128i pair1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xs[i + 1].at));
        const __m128i p0 =
            _mm_mullo_epi16(_mm_unpacklo_epi8(pair0, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights[i].data())));
        const __m128i p1 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(pair1, zero),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights[i + 1].data())));
        // Left and right halves added: pixel 0's sum low, pixel 1's high.
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(sums, 8), zero));
    }
#else
    (void)weights;
#endif
    for (; i < xs.size(); ++i) {
        const Tap t = xs[i];
        const Uint32 l = row[t.at], r = row[t.at + 1];
        Uint32 p = 0;
        for (int shift = 0; shift < 32; shift += 8)
            p |= (((l >> shift & 0xff) * (256 - t.weight) + (r >> shift & 0xff) * t.weight) >> 8)
                 << shift;
        out[i] = p;
    }
}

}  // namespace

void copy_swapping_red_blue(const SDL_Surface* frame, SDL_Surface* target) {
    if (!frame || !target || frame->w != target->w || frame->h != target->h) return;
    if (frame->format->BytesPerPixel != 4 || target->format->BytesPerPixel != 4) return;
    auto* from_pixels = const_cast<SDL_Surface*>(frame);
    PixelLock lock(target);
    for (int y = 0; y < frame->h; ++y) {
        const Uint32* from = pixel_row(from_pixels, y);
        Uint32* to = pixel_row(target, y);
        int x = 0;
#ifdef __SSE2__
        const __m128i kept = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
        const __m128i low = _mm_set1_epi32(0xff);
        for (; x + 4 <= frame->w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            const __m128i swapped = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(p, kept), _mm_and_si128(_mm_srli_epi32(p, 16), low)),
                _mm_slli_epi32(_mm_and_si128(p, low), 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), swapped);
        }
#endif
        for (; x < frame->w; ++x) {
            const Uint32 p = from[x];
            to[x] = (p & 0xff00ff00u) | (p >> 16 & 0xff) | (p & 0xff) << 16;
        }
    }
}

void stretch_linear(const SDL_Surface* frame, SDL_Surface* target, SDL_Rect to) {
    if (!frame || !target || to.w <= 0 || to.h <= 0) return;
    if (frame->format->BytesPerPixel != 4 || target->format->BytesPerPixel != 4) return;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&to, &target->clip_rect, &shown)) return;
    const std::vector<Tap> xs = taps(frame->w, to.w), ys = taps(frame->h, to.h);
    // Only the columns shown are worked out.
    const std::vector<Tap> columns(xs.begin() + (shown.x - to.x),
                                   xs.begin() + (shown.x - to.x + shown.w));
    const ColumnWeights weights = column_weights(columns);
    // Frame rows scaled across once each into the two rows the target rows
    // between them weigh down: when enlarging, each serves several.
    std::vector<Uint32> across[2];
    int row_of[2] = {-1, -1};  // the frame row each holds
    std::vector<Uint32> padded(std::size_t(frame->w) + 1);
    auto* frame_pixels = const_cast<SDL_Surface*>(frame);
    auto scaled_across = [&](int y, int keep) -> const Uint32* {
        for (int k = 0; k < 2; ++k)
            if (row_of[k] == y) return across[k].data();
        const int k = row_of[0] == keep ? 1 : 0;
        across[k].resize(columns.size());
        // One pixel past the row's end, so that the last pair is whole.
        std::memcpy(padded.data(), pixel_row(frame_pixels, y), std::size_t(frame->w) * 4);
        padded[std::size_t(frame->w)] = padded[std::size_t(frame->w) - 1];
        stretch_row(padded.data(), columns, weights, across[k].data());
        row_of[k] = y;
        return across[k].data();
    };
    PixelLock lock(target);
    for (int ty = shown.y; ty < shown.y + shown.h; ++ty) {
        const Tap t = ys[std::size_t(ty - to.y)];
        Uint32* out = pixel_row(target, ty) + shown.x;
        const Uint32* upper = scaled_across(t.at, t.at + 1);
        if (t.weight == 0)
            std::memcpy(out, upper, std::size_t(shown.w) * 4);
        else
            blend_rows(upper, scaled_across(t.at + 1, t.at), t.weight, out, shown.w);
    }
}

SurfacePtr converted(SDL_Surface* raw, Uint32 format) {
    const Uint32 from = raw->format->format;
    const bool rgb24 = from == SDL_PIXELFORMAT_RGB24;
    const bool rgba32 = from == SDL_PIXELFORMAT_RGBA32;
    const bool to_argb = format == SDL_PIXELFORMAT_ARGB8888;
    const bool known =
        (rgb24 && (to_argb || format == SDL_PIXELFORMAT_RGB888)) || (rgba32 && to_argb);
    if (!known || SDL_MUSTLOCK(raw) || SDL_HasColorKey(raw))
        return SurfacePtr(SDL_ConvertSurfaceFormat(raw, format, 0));
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, raw->w, raw->h, 32, format));
    if (!out) return out;
    // SDL's conversion blends only what has per-pixel opacity to begin with.
    SDL_SetSurfaceBlendMode(out.get(), rgba32 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const Uint32 opaque = to_argb ? 0xff000000u : 0;
    const int w = raw->w;
    for (int y = 0; y < raw->h; ++y) {
        const auto* src = static_cast<const Uint8*>(raw->pixels) + std::size_t(y) * raw->pitch;
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                              std::size_t(y) * out->pitch);
        if (rgb24) {
            // Bytes R, G, B read as one big-endian word with the next
            // pixel's first byte at the bottom, which the shift drops; not
            // for the row's last pixel, whose word would reach past the row.
            int x = 0;
            for (; x + 1 < w; ++x) {
                Uint32 word;
                std::memcpy(&word, src + 3 * x, 4);
                dst[x] = opaque | SDL_SwapBE32(word) >> 8;
            }
            if (x < w) {
                const Uint8* p = src + 3 * x;
                dst[x] = opaque | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2];
            }
        } else {
            // Bytes R, G, B, A as one big-endian word: opacity to the top.
            for (int x = 0; x < w; ++x) {
                Uint32 word;
                std::memcpy(&word, src + 4 * x, 4);
                word = SDL_SwapBE32(word);
                dst[x] = word << 24 | word >> 8;
            }
        }
    }
    return out;
}

}  // namespace base
