#include "base/pixels.hpp"

#include <cstring>
#include <functional>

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

}  // namespace base
