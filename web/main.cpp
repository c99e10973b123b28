// The browser edge: the page's entry, the media layer in the browser, and the
// frame step called once per animation frame. No threads and no system
// calls: the game's files are packed into the page and read through SDL.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/pixels.hpp"
#include "shell/frame_pacer.hpp"
#include "shell/game_frame.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"
#include "web/lane_view.hpp"
#include "web/sounds.hpp"
#include "web/touch.hpp"
#include "web/web.hpp"
#include "world/characters.hpp"

namespace web {

namespace {

EM_JS(char*, stored_choices, (), {
    var text = null;
    try {
        text = window.localStorage.getItem("zumbelo-settings");
    } catch (e) {
    }
    return text == null ? 0 : allocateUTF8(text);
});

// The page shows why the game could not start in place of a black canvas.
EM_JS(void, show_failure, (const char* text), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(text));
});

EM_JS(void, store_choices, (const char* text), {
    try {
        window.localStorage.setItem("zumbelo-settings", UTF8ToString(text));
    } catch (e) {
    }
});

// The seed in the page's address (index.html?seed=N), for pictures that
// must come out the same every time; -1 when none, or no whole number, is
// given.
EM_JS(double, seed_in_address, (), {
    var seed = new URLSearchParams(window.location.search).get("seed");
    var n = seed ? Number(seed) : NaN;
    return Number.isInteger(n) && n >= 0 && n <= 4294967295 ? n : -1;
});

// The page fetches what the first frame does not show after it (page.js):
// true once all of it is among the game's files.
EM_JS(int, rest_arrived, (), { return Module.zumbeloRestIn ? 1 : 0; });

// A click or a touch waits for it: the page shows the loading.
EM_JS(void, press_waits, (), { Module.zumbeloPressWaits(); });

SDL_Window* window = nullptr;
// The canvas holds red and blue the other way round from the desktop's
// window, and the game's fast drawing and blending work in the desktop's
// layout; so the game draws into a frame of that layout, copied into the
// canvas at each present.
SDL_Surface* canvas = nullptr;  // the window's surface, owned by SDL
SurfacePtr frame;
shell::FramePacer pacer(0);
double step_cost_ms = 0;  // how long the last frame step with presenting took
// Pieces of the start-up left for after the first frame (Edge::after_first_frame).
bool loading = true;

std::string sdl_reason() {
    return SDL_GetError();
}

// The browser's own audio plays the sounds, on the page's context
// (page.js): SDL's audio stays closed.
std::unique_ptr<sound::Module> open_audio() {
    return std::make_unique<BrowserSounds>();
}

SDL_Window* open_window() {
    window = SDL_CreateWindow(shell::TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                              HEIGHT, 0);
    return window;
}

SDL_Surface* frame_surface() {
    canvas = SDL_GetWindowSurface(window);
    if (!canvas) throw StartupError("cannot get the canvas surface: " + sdl_reason());
    frame.reset(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
    if (!frame) throw StartupError("cannot make a frame: " + sdl_reason());
    return frame.get();
}

// The choices live in the page's local storage, in the settings file's
// text; a browser that refuses storage simply keeps nothing. Fullscreen
// stays the page's: browsers grant it only on a click.
shell::ChoicesStore local_storage() {
    shell::ChoicesStore store;
    store.read = [](std::string& text, std::string&) {
        char* stored = stored_choices();
        if (!stored) return false;
        text = stored;
        std::free(stored);
        return true;
    };
    store.write = [](const std::string& text, std::string&) {
        store_choices(text.c_str());
        return true;
    };
    return store;
}

shell::Edge edge() {
    shell::Edge edge;
    edge.open_game_file = base::open_portably;
    edge.open_audio = open_audio;
    edge.open_window = open_window;
    edge.frame_surface = frame_surface;
    edge.close_window = [] {
        frame.reset();
        SDL_DestroyWindow(window);
        window = nullptr;
    };
    edge.choices = local_storage();
    edge.after_first_frame = true;
    return edge;
}

void present() {
    if (canvas->format->format == SDL_PIXELFORMAT_BGR888)
        base::copy_swapping_red_blue(frame.get(), canvas);
    else
        SDL_BlitSurface(frame.get(), nullptr, canvas, nullptr);  // SDL converts any other
    SDL_UpdateWindowSurface(window);
    show_lane_view();
}

// The one game frame with the page's hooks: presenting into the canvas;
// fingers, and a quit request, which a page has not (closing the tab ends
// it), answered here.
shell::GameFrame game_frame() {
    shell::FrameHooks hooks;
    hooks.present = present;
    hooks.edge_event = [](const SDL_Event& event) {
        return event.type == SDL_QUIT || on_finger(event);
    };
    return shell::GameFrame(std::move(hooks));
}

const shell::GameFrame game = game_frame();

bool waiting(Uint32 first, Uint32 last) {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, first, last) > 0;
}

// A mouse button, a finger or a gamepad's button put down or lifted is
// waiting: a press that may lead to a game or the help pages.
bool pointer_press_waiting() {
    return waiting(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) ||
           waiting(SDL_FINGERDOWN, SDL_FINGERUP) ||
           waiting(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP);
}

void dispatch_pending() {
    // What a press leads to (a game, the help pages) finds everything loaded.
    // Until the page has it all, a click or a touch stays queued, and keys,
    // which only play the practice lane then, go on.
    if (loading && (pointer_press_waiting() || waiting(SDL_KEYDOWN, SDL_KEYUP))) {
        if (rest_arrived()) {
            while (shell::load_next_piece()) {
            }
            loading = false;
        } else if (pointer_press_waiting()) {
            press_waits();
            return;
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) game.event(event);
}

// SDL queues the browser's key and mouse button events from its own
// listeners; this one, added after them on the window, where every such
// event ends up (SDL's keys are on the window too, its mouse buttons on the
// canvas and the document), hands them to the game at once, so a key's note
// starts within the key's own event rather than at the next animation
// frame. There is one thread: a frame step is never under way meanwhile.
EM_BOOL on_arrival(int, const void*, void*) {
    if (shell::running) dispatch_pending();
    return EM_FALSE;  // SDL's listener has said whether the browser may act
}

void handle_input_on_arrival() {
    const char* window_target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    auto key = [](int type, const EmscriptenKeyboardEvent* e, void* data) {
        return on_arrival(type, e, data);
    };
    auto button = [](int type, const EmscriptenMouseEvent* e, void* data) {
        return on_arrival(type, e, data);
    };
    emscripten_set_keydown_callback(window_target, nullptr, EM_FALSE, key);
    emscripten_set_keyup_callback(window_target, nullptr, EM_FALSE, key);
    emscripten_set_mousedown_callback(window_target, nullptr, EM_FALSE, button);
    emscripten_set_mouseup_callback(window_target, nullptr, EM_FALSE, button);
}

// Called by the browser once per animation frame; a hidden tab gets none,
// and the game simply waits.
void animation_frame() {
    // One piece per frame once the first is shown: they would have held it
    // back.
    if (loading && step_cost_ms > 0 && rest_arrived()) loading = shell::load_next_piece();
    dispatch_pending();
    touch_frame();
    const double now = emscripten_get_now();
    double dt = 0;
    if (!pacer.due(now, dt)) return;
    game.frame(dt);
    step_cost_ms = emscripten_get_now() - now;
}

}  // namespace

double last_step_cost_ms() {
    return step_cost_ms;
}

void run() {
    try {
        // Before the media layer starts: fingers come as fingers, not as a mouse.
        take_fingers_as_they_are();
        // Lives as long as the page: closing the tab ends the game.
        static shell::Startup startup(edge());
        // Creatures from a seeded source when the address gives a seed, so
        // the same games are played every time.
        if (const double seed = seed_in_address(); seed >= 0)
            world::seed_random_int(static_cast<std::uint32_t>(seed));
        shell::running = true;
        // After the start-up: SDL's listeners exist from the window on.
        handle_input_on_arrival();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo: %s\n", error.what());
        show_failure(error.what());
        return;
    }
    pacer = shell::FramePacer(emscripten_get_now());
    // 0: at the browser's own animation frames. Never returns.
    emscripten_set_main_loop(animation_frame, 0, 1);
}

}  // namespace web

int main() {
    web::run();
    return 0;
}
