// Scaling the frame into a window of another size, smoothly: every target
// pixel is the bilinear mix of the four frame pixels around its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "base/pixels.hpp"

namespace {

SurfacePtr surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
}

Uint32& at(SDL_Surface* s, int x, int y) {
    return base::pixel_row(s, y)[x];
}

// A frame with detail in every channel: stripes, a gradient and noise.
SurfacePtr busy_frame(int w, int h) {
    SurfacePtr f = surface(w, h);
    std::srand(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(f.get(), x, y) = Uint32((x * 255 / w) << 16 | ((x / 3 + y / 5) % 2) * 255 << 8 |
                                       (std::rand() & 0xff));
    return f;
}

// The same mix worked out plainly, in floating point.
int expected_channel(SDL_Surface* f, int tx, int ty, SDL_Rect to, int shift) {
    auto source = [](double t, int n, int m) {
        return std::fmin(std::fmax((t + 0.5) * n / m - 0.5, 0.0), n - 1.0);
    };
    const double sx = source(tx - to.x, f->w, to.w), sy = source(ty - to.y, f->h, to.h);
    const int x0 = int(sx), y0 = int(sy);
    const int x1 = std::min(x0 + 1, f->w - 1), y1 = std::min(y0 + 1, f->h - 1);
    const double wx = sx - x0, wy = sy - y0;
    auto c = [&](int x, int y) { return double(at(f, x, y) >> shift & 0xff); };
    return int(std::lround((c(x0, y0) * (1 - wx) + c(x1, y0) * wx) * (1 - wy) +
                           (c(x0, y1) * (1 - wx) + c(x1, y1) * wx) * wy));
}

TEST(StretchTest, EveryPixelIsTheBilinearMixAroundItsCentre) {
    struct Case {
        int window_w, window_h;
        SDL_Rect to;
    };
    const Case cases[] = {
        {800, 640, {0, 0, 800, 640}},        // shrunk to 80 %
        {1920, 1080, {285, 0, 1350, 1080}},  // a full-HD screen
        {1600, 1200, {0, 40, 1600, 1280}},   // taller than the window: cut by the clip
        {2100, 1700, {50, 50, 2000, 1600}},  // twice the size
    };
    const SurfacePtr frame = busy_frame(1000, 800);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.w << "x" << c.to.h);
        SurfacePtr window = surface(c.window_w, c.window_h);
        SDL_FillRect(window.get(), nullptr, 0x123456);
        base::stretch_linear(frame.get(), window.get(), c.to);
        int worst = 0, outside_changed = 0;
        for (int y = 0; y < c.window_h; y += 3)
            for (int x = 0; x < c.window_w; x += 3) {
                const SDL_Point p{x, y};
                if (!SDL_PointInRect(&p, &c.to)) {
                    outside_changed += at(window.get(), x, y) != 0x123456;
                    continue;
                }
                for (int shift = 0; shift < 24; shift += 8)
                    worst =
                        std::max(worst, std::abs(int(at(window.get(), x, y) >> shift & 0xff) -
                                                 expected_channel(frame.get(), x, y, c.to, shift)));
            }
        // Two cuts to whole levels, one per direction.
        EXPECT_LE(worst, 2);
        EXPECT_EQ(outside_changed, 0);
    }
}

TEST(StretchTest, AtTheFramesOwnSizeItIsACopyAndFlatColourStaysFlat) {
    const SurfacePtr frame = busy_frame(1000, 800);
    SurfacePtr same = surface(1000, 800);
    base::stretch_linear(frame.get(), same.get(), {0, 0, 1000, 800});
    EXPECT_EQ(std::memcmp(frame->pixels, same->pixels, std::size_t(frame->pitch) * 800), 0);

    SurfacePtr flat = surface(1000, 800);
    SDL_FillRect(flat.get(), nullptr, 0xfe01ff);
    SurfacePtr big = surface(1731, 1385);
    base::stretch_linear(flat.get(), big.get(), {0, 0, 1731, 1385});
    for (int y = 0; y < 1385; y += 7)
        for (int x = 0; x < 1731; x += 5) ASSERT_EQ(at(big.get(), x, y) & 0xffffff, 0xfe01ffu);
}

// The browser's canvas holds red and blue the other way round: each pixel
// must reach it as the same colour, whatever the width (the fast path takes
// four pixels at a time, the rest one by one).
TEST(StretchTest, CopiedForTheCanvasEveryPixelKeepsItsColour) {
    for (const int width : {1, 7, 1000}) {
        SurfacePtr frame = busy_frame(width, 5);
        at(frame.get(), 0, 0) = 0xa1b2c3d4;  // the unused top byte goes along too
        SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, width, 5, 32, SDL_PIXELFORMAT_BGR888));
        base::copy_swapping_red_blue(frame.get(), canvas.get());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x) {
                Uint8 r0, g0, b0, r1, g1, b1;
                SDL_GetRGB(at(frame.get(), x, y), frame->format, &r0, &g0, &b0);
                SDL_GetRGB(at(canvas.get(), x, y), canvas->format, &r1, &g1, &b1);
                ASSERT_EQ(std::make_tuple(r1, g1, b1), std::make_tuple(r0, g0, b0))
                    << "width " << width << " at " << x << "," << y;
            }
        EXPECT_EQ(at(canvas.get(), 0, 0) >> 24, 0xa1u);
    }
    // A canvas of another size is left alone.
    SurfacePtr frame = busy_frame(8, 8);
    SurfacePtr other(SDL_CreateRGBSurfaceWithFormat(0, 9, 8, 32, SDL_PIXELFORMAT_BGR888));
    SDL_FillRect(other.get(), nullptr, 0x123456);
    base::copy_swapping_red_blue(frame.get(), other.get());
    EXPECT_EQ(at(other.get(), 3, 3), 0x123456u);
}

}  // namespace
