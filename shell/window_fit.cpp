#include "shell/window_fit.hpp"

#include <algorithm>

namespace shell {

namespace {

// The frame's aspect in lowest terms: 5 x 4.
constexpr int ASPECT_W = 5;
constexpr int ASPECT_H = 4;
static_assert(FRAME_W % ASPECT_W == 0 && FRAME_H % ASPECT_H == 0 &&
              FRAME_W / ASPECT_W == FRAME_H / ASPECT_H);

// One axis of window_to_frame: the frame pixel under the centre of window
// pixel p, the view starting at `start` and `length` window pixels long.
int to_frame_axis(int p, int start, int length, int frame_length) {
    long long numerator = (2LL * (p - start) + 1) * frame_length;
    // Division rounds negative results towards zero instead of down; those
    // are left of or above the view and end up as 0 either way.
    long long pixel = numerator / (2LL * length);
    return int(std::clamp<long long>(pixel, 0, frame_length - 1));
}

}  // namespace

Size start_window_size(int usable_w, int usable_h) {
    if (usable_w <= 0 || usable_h <= 0) return {FRAME_W, FRAME_H};
    if (usable_w >= FRAME_W && usable_h >= FRAME_H) return {FRAME_W, FRAME_H};
    int k = std::min(usable_w / ASPECT_W, usable_h / ASPECT_H);
    // No display is smaller than 5 x 4; keep the window inside it anyway.
    if (k == 0) return {usable_w, usable_h};
    return {k * ASPECT_W, k * ASPECT_H};
}

Rect fit_on_usable(Rect window, Borders borders, Rect usable) {
    const int room_w = usable.w - borders.left - borders.right;
    const int room_h = usable.h - borders.top - borders.bottom;
    if (room_w <= 0 || room_h <= 0) return window;
    const bool on_usable = window.x - borders.left >= usable.x &&
                           window.y - borders.top >= usable.y &&
                           window.x + window.w + borders.right <= usable.x + usable.w &&
                           window.y + window.h + borders.bottom <= usable.y + usable.h;
    if (on_usable) return window;
    Size size{window.w, window.h};
    if (size.w > room_w || size.h > room_h) size = start_window_size(room_w, room_h);
    return {usable.x + borders.left + (room_w - size.w) / 2,
            usable.y + borders.top + (room_h - size.h) / 2, size.w, size.h};
}

Rect fit_frame(int window_w, int window_h) {
    if (window_w <= 0 || window_h <= 0) return {0, 0, 0, 0};
    int w = window_w, h = window_h;
    // Whichever side runs out first sets the scale; the other is rounded down.
    if (1LL * window_w * FRAME_H <= 1LL * window_h * FRAME_W) {
        h = std::max(1, int(1LL * window_w * FRAME_H / FRAME_W));
    } else {
        w = std::max(1, int(1LL * window_h * FRAME_W / FRAME_H));
    }
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

Pos window_to_frame(Pos window_pos, Rect view) {
    if (view.w <= 0 || view.h <= 0) return {0, 0};
    return {to_frame_axis(window_pos.x, view.x, view.w, FRAME_W),
            to_frame_axis(window_pos.y, view.y, view.h, FRAME_H)};
}

}  // namespace shell
