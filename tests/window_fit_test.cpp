// The window's start-up size, its place among the window manager's borders,
// the frame's place in a window of any size, and
// pointer positions mapped back to frame pixels.
#include "shell/window_fit.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace shell {
static void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace shell

namespace {

using shell::FRAME_H;
using shell::FRAME_W;
using shell::Pos;
using shell::Rect;

bool same(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(StartWindowSize, FrameSizeWhenItFitsElseLargestFiveByFour) {
    struct Case {
        int usable_w, usable_h;
        int w, h;
    };
    const Case cases[] = {
        {1366, 728, 910, 728},    // 1366 x 768 laptop under a 40-pixel panel
        {1366, 768, 960, 768},    // the same with the panel hidden
        {1280, 720, 900, 720},    // 720p
        {1024, 600, 750, 600},    // netbook
        {800, 600, 750, 600},     // old monitor
        {999, 800, 995, 796},     // one pixel too narrow
        {1000, 799, 995, 796},    // one pixel too low
        {1000, 800, 1000, 800},   // exactly the frame
        {1920, 1080, 1000, 800},  // full HD: not enlarged at start-up
        {3840, 2160, 1000, 800},  // 4K
        {0, 0, 1000, 800},        // SDL could not tell
        {3, 2, 3, 2},             // below 5 x 4: still positive and inside
    };
    for (const Case& c : cases) {
        shell::Size size = shell::start_window_size(c.usable_w, c.usable_h);
        EXPECT_EQ(size.w, c.w) << c.usable_w << " x " << c.usable_h;
        EXPECT_EQ(size.h, c.h) << c.usable_w << " x " << c.usable_h;
    }
}

TEST(FitOnUsable, WholeWindowWithItsBordersOnTheUsableArea) {
    struct Case {
        const char* what;
        Rect window;
        shell::Borders borders;
        Rect usable;
        Rect placed;
    };
    const shell::Borders openbox{20, 1, 5, 1};
    const shell::Borders none{0, 0, 0, 0};
    const Case cases[] = {
        {"1366 x 768 under openbox: the title bar pushed the bottom off",
         {203, 0, 960, 768},
         openbox,
         {0, 0, 1366, 768},
         {220, 21, 925, 740}},
        {"the same where openbox put it",
         {204, 20, 960, 768},
         openbox,
         {0, 0, 1366, 768},
         {220, 21, 925, 740}},
        {"under a 40-pixel panel",
         {228, 40, 910, 728},
         openbox,
         {0, 40, 1366, 728},
         {245, 61, 875, 700}},
        {"on a second display",
         {2123, 0, 960, 768},
         openbox,
         {1920, 0, 1366, 768},
         {2140, 21, 925, 740}},
        {"left where it is when it fits",
         {460, 140, 1000, 800},
         openbox,
         {0, 0, 1920, 1080},
         {460, 140, 1000, 800}},
        {"exactly fits with its borders",
         {1, 20, 1000, 800},
         openbox,
         {0, 0, 1002, 825},
         {1, 20, 1000, 800}},
        {"no borders: fits as it is",
         {203, 0, 960, 768},
         none,
         {0, 0, 1366, 768},
         {203, 0, 960, 768}},
        {"fits but hangs off the left: centred, same size",
         {-50, 100, 1000, 800},
         openbox,
         {0, 0, 1920, 1080},
         {460, 147, 1000, 800}},
        {"too large back from fullscreen: the start size",
         {0, 0, 1366, 768},
         openbox,
         {0, 0, 1366, 768},
         {220, 21, 925, 740}},
        {"usable area unknown", {203, 0, 960, 768}, openbox, {0, 0, 0, 0}, {203, 0, 960, 768}},
        {"no room inside the borders", {0, 0, 20, 20}, openbox, {0, 0, 2, 25}, {0, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        Rect placed = shell::fit_on_usable(c.window, c.borders, c.usable);
        EXPECT_TRUE(same(placed, c.placed)) << c.what << ": got " << testing::PrintToString(placed);
    }
}

TEST(FitFrame, ScaledToFitCentredOddPixelAfter) {
    struct Case {
        int window_w, window_h;
        Rect view;
    };
    const Case cases[] = {
        {1000, 800, {0, 0, 1000, 800}},
        {2000, 1600, {0, 0, 2000, 1600}},  // scaled up
        {500, 400, {0, 0, 500, 400}},      // scaled down
        {1920, 1080, {285, 0, 1350, 1080}},
        {1366, 728, {228, 0, 910, 728}},
        {1280, 1024, {0, 0, 1280, 1024}},
        {800, 1000, {0, 180, 800, 640}},
        {1001, 800, {0, 0, 1000, 800}},  // the odd bar pixel on the right
        {1003, 800, {1, 0, 1000, 800}},
        {1000, 803, {0, 1, 1000, 800}},  // and at the bottom
        {999, 800, {0, 0, 999, 799}},    // 799.2 rows rounded down, never past the window
        {1, 1, {0, 0, 1, 1}},            // 0.8 rows rounded down, but never none
        {0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rect view = shell::fit_frame(c.window_w, c.window_h);
        EXPECT_TRUE(same(view, c.view))
            << c.window_w << " x " << c.window_h << ": got " << testing::PrintToString(view);
    }
}

// The window sizes give the scales 0.5, 0.8, 1, 1.5 and 2, and 1.35 with bars.
const Rect VIEWS[] = {
    shell::fit_frame(500, 400),   shell::fit_frame(800, 640),   shell::fit_frame(1000, 800),
    shell::fit_frame(1500, 1200), shell::fit_frame(2000, 1600), shell::fit_frame(1920, 1080),
};

// The window pixel (one axis) holding the scaled centre of frame pixel i.
int window_pixel_of(int i, int start, int length, int frame_length) {
    return start + (2 * i + 1) * length / (2 * frame_length);
}

// Enlarged, every frame pixel covers at least one window pixel: a click on
// its centre must find it.
TEST(WindowToFrame, ClickOnAFramePixelsCentreFindsItWhenEnlarged) {
    for (const Rect& view : VIEWS) {
        if (view.w < FRAME_W) continue;
        SCOPED_TRACE(testing::PrintToString(view));
        for (int i = 0; i < FRAME_W; ++i) {
            int x = window_pixel_of(i, view.x, view.w, FRAME_W);
            ASSERT_EQ(shell::window_to_frame({x, view.y}, view).x, i) << "window x " << x;
        }
        for (int i = 0; i < FRAME_H; ++i) {
            int y = window_pixel_of(i, view.y, view.h, FRAME_H);
            ASSERT_EQ(shell::window_to_frame({view.x, y}, view).y, i) << "window y " << y;
        }
    }
}

// Reduced, a window pixel shows parts of two frame pixels: the one found
// must be the one whose centre is drawn in the clicked window pixel.
TEST(WindowToFrame, ClickFindsAFramePixelDrawnThereWhenReduced) {
    for (const Rect& view : VIEWS) {
        if (view.w >= FRAME_W) continue;
        SCOPED_TRACE(testing::PrintToString(view));
        for (int x = view.x; x < view.x + view.w; ++x) {
            int i = shell::window_to_frame({x, view.y}, view).x;
            ASSERT_EQ(window_pixel_of(i, view.x, view.w, FRAME_W), x) << "frame x " << i;
        }
        for (int y = view.y; y < view.y + view.h; ++y) {
            int i = shell::window_to_frame({view.x, y}, view).y;
            ASSERT_EQ(window_pixel_of(i, view.y, view.h, FRAME_H), y) << "frame y " << i;
        }
    }
}

TEST(WindowToFrame, CornersAndOutsideKeptAtTheFramesEdge) {
    struct Case {
        Rect view;
        Pos window;
        Pos frame;
    };
    const Rect half{0, 0, 500, 400}, double_size{0, 0, 2000, 1600}, bars{285, 0, 1350, 1080};
    const Case cases[] = {
        {half, {0, 0}, {1, 1}},  // the window pixel's centre shows frame pixel 1
        {half, {499, 399}, {999, 799}},
        {half, {500, 400}, {999, 799}},
        {double_size, {1, 1}, {0, 0}},
        {double_size, {2, 3}, {1, 1}},
        {double_size, {1999, 1599}, {999, 799}},
        {double_size, {-7, -1}, {0, 0}},  // SDL reports outside while a button is held
        {double_size, {2300, 1700}, {999, 799}},
        {bars, {0, 540}, {0, 400}},  // in the left bar
        {bars, {284, 0}, {0, 0}},
        {bars, {285, 0}, {0, 0}},
        {bars, {1634, 1079}, {999, 799}},
        {bars, {1919, 540}, {999, 400}},   // in the right bar
        {{0, 0, 0, 0}, {10, 10}, {0, 0}},  // minimised
    };
    for (const Case& c : cases) {
        Pos got = shell::window_to_frame(c.window, c.view);
        EXPECT_EQ(got.x, c.frame.x) << testing::PrintToString(c.view) << " at " << c.window.x;
        EXPECT_EQ(got.y, c.frame.y) << testing::PrintToString(c.view) << " at " << c.window.y;
    }
}

}  // namespace
