// The window's size at start-up, its place among the window manager's
// borders, and where the game's fixed 1000 x 800 frame
// is shown in a window of any size, and pointer positions mapped back. All in
// whole pixels, so the arithmetic is tested on its own.
#pragma once

#include "base/common.hpp"

namespace shell {

constexpr int FRAME_W = WIDTH;  // the frame the game draws, pixels
constexpr int FRAME_H = HEIGHT;

struct Size {
    int w, h;
};

struct Rect {
    int x, y, w, h;
};

struct Pos {
    int x, y;
};

// The window to open on a display whose usable area (without panels) is
// usable_w x usable_h: the frame's own size when it fits, else the largest
// whole multiple of 5 x 4 that fits, so the frame fills it without bars.
// A non-positive area means SDL could not tell; then the frame's own size.
Size start_window_size(int usable_w, int usable_h);

// What the window manager draws around a window (title bar, edges), pixels.
struct Borders {
    int top, left, bottom, right;
};

// Where a window whose client area is `window` goes so that it lies on the
// display's usable area with its borders: where it is when it already does;
// else the same size if that fits, else start_window_size of the room left
// inside the borders, centred borders and all. Left where it is when the
// usable area is unknown or has no room inside the borders.
Rect fit_on_usable(Rect window, Borders borders, Rect usable);

// Where the frame is shown in a window of the given size: scaled up or down
// with its aspect kept, centred, the odd bar pixel on the right or bottom.
// {0, 0, 0, 0} for a window with no area (minimised).
Rect fit_frame(int window_w, int window_h);

// The frame pixel under a pointer at window_pos, the frame being shown at
// view (from fit_frame); positions outside the view are kept at its edge.
// Taken at the centre of the window pixel, so that a click on the scaled
// centre of a frame pixel finds that pixel at any scale.
Pos window_to_frame(Pos window_pos, Rect view);

}  // namespace shell
