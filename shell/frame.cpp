// The frame step that a platform edge calls, the dispatch of its events, and
// the game's part of start-up and shut-down.
#include <algorithm>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "ui/prerender.hpp"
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

bool run_frame(FrameIo& io) {
    frame_step(io.pace());
    io.present();
    // The quit request takes effect after the whole batch.
    SDL_Event event;
    while (io.poll(event)) dispatch(event);
    return running;
}

void init_game() {
    notefall::init_notefall();
    world::init_world();
}

void load_game(const SDL_Surface* window_surface, bool decode_ahead, const StepDone& step_done) {
    auto done = [&step_done](const char* step) {
        if (step_done) step_done(step);
    };
    assets::load_catalogue(window_surface, decode_ahead, step_done);
    ui::check_font();
    ui::open_fonts();
    done("font");
    ui::init_menu();
    ui::start_prerender();
    done("buttons");
    world::build_aura();
    done("aura");
    init_shell();
    assets::current_note = "pause";
}

void unload_game() {
    // The decoding thread first: it must be gone before the media layer goes.
    assets::stop_prefetch();
    world::init_world();
    world::vignette.reset();
    world::vignette_push.reset();
    world::vignette_shrink.reset();
    ui::init_draw();
    assets::unload_catalogue();
    base::screen = nullptr;
    view = {0, 0, WIDTH, HEIGHT};
}

}  // namespace shell
