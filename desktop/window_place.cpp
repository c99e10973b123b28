// The window kept whole on the display's usable area, the window manager's
// title bar and edges included.
#include <SDL.h>

#include "desktop/desktop.hpp"
#include "shell/window_fit.hpp"

namespace desktop {

namespace {

// How long a window manager may take to say how wide its borders are; one
// that draws none, or no window manager at all, never says.
constexpr Uint32 BORDERS_WAIT_MS = 300;

bool any(const shell::Borders& b) {
    return b.top > 0 || b.left > 0 || b.bottom > 0 || b.right > 0;
}

// False when the video driver cannot tell (no such thing as borders there).
bool window_borders(SDL_Window* window, shell::Borders& b) {
    const Uint32 since = SDL_GetTicks();
    for (;;) {
        if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0)
            return false;
        if (any(b) || SDL_GetTicks() - since >= BORDERS_WAIT_MS) return true;
        SDL_Delay(10);
        SDL_PumpEvents();  // the window manager's answer comes as an event
    }
}

}  // namespace

void fit_window_on_screen(SDL_Window* window) {
    shell::Borders borders{};
    if (!window_borders(window, borders)) return;
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    shell::Rect now{};
    SDL_GetWindowPosition(window, &now.x, &now.y);
    SDL_GetWindowSize(window, &now.w, &now.h);
    const shell::Rect placed =
        shell::fit_on_usable(now, borders, {usable.x, usable.y, usable.w, usable.h});
    if (placed.w != now.w || placed.h != now.h) SDL_SetWindowSize(window, placed.w, placed.h);
    if (placed.x != now.x || placed.y != now.y) SDL_SetWindowPosition(window, placed.x, placed.y);
}

}  // namespace desktop
