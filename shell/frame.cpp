// The frame step that a platform edge calls and the dispatch of its events.
#include <algorithm>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "ui/prerender.hpp"
#include "world/aura.hpp"
#include "world/swarm.hpp"

namespace shell {

SDL_Rect view{0, 0, WIDTH, HEIGHT};

namespace {

SDL_Point to_frame(int x, int y) {
    const Pos p = window_to_frame({x, y}, {view.x, view.y, view.w, view.h});
    return {p.x, p.y};
}

}  // namespace

void frame_step(double dt) {
    update(std::min(dt, MAX_FRAME_DT));
    draw();
}

void dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
            // A held key counts as one press.
            if (!event.key.repeat) on_key_down(event.key.keysym.scancode);
            break;
        case SDL_KEYUP:
            on_key_up(event.key.keysym.scancode);
            break;
        case SDL_MOUSEBUTTONDOWN:
            on_mouse_down(event.button.button, to_frame(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            on_mouse_move(to_frame(event.motion.x, event.motion.y));
            break;
        default:
            break;
    }
}

Settings chosen_settings() {
    Settings s;
    s.volume = assets::volume;
    s.easy = notefall::easy_add != 0;
    s.one_key = notefall::one_key_mode;
    return s;
}

void apply_settings(const Settings& settings) {
    ui::set_volume(settings.volume);
    ui::set_easy_mode(settings.easy);
    ui::set_one_key_mode(settings.one_key);
}

}  // namespace shell
