// The browser edge: the page's entry, the media layer in the browser, and the
// frame step called once per animation frame. No threads and no system
// calls: the game's files are packed into the page and read through SDL.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/assets.hpp"
#include "base/pixels.hpp"
#include "shell/frame_pacer.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "web/touch.hpp"
#include "web/web.hpp"

namespace web {

namespace {

// The player's choices live in the page's local storage, in the settings
// file's text; a browser that refuses storage simply keeps nothing.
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

// The launcher's round portrait, drawn for windows.
const char* const ICON_PATH = "images/icon.png";
// The browser mixes on the page's own thread, between frames: a larger
// buffer than the desktop's keeps a busy frame from starving it.
constexpr int AUDIO_BUFFER_FRAMES = 1024;

SDL_Window* window = nullptr;
// The canvas holds red and blue the other way round from the desktop's
// window, and the game's fast drawing and blending work in the desktop's
// layout; so the game draws into a frame of that layout, copied into the
// canvas at each present.
SDL_Surface* canvas = nullptr;  // the window's surface, owned by SDL
SurfacePtr frame;
shell::FramePacer pacer(0);
double step_cost_ms = 0;  // how long the last frame step with presenting took
shell::Settings saved;    // the choices as last stored

std::string sdl_reason() {
    return SDL_GetError();
}

// Fullscreen stays the page's: browsers grant it only on a click.
void keep_choices_from_last_visit() {
    if (char* text = stored_choices()) {
        const shell::SettingsRead read = shell::read_settings_text(text);
        std::free(text);
        if (!read.problem.empty())
            std::fprintf(stderr, "zumbelo: stored choices: %s; starting with the usual ones\n",
                         read.problem.c_str());
        shell::apply_settings(read.settings);
    }
    saved = shell::chosen_settings();
}

void keep_choices() {
    const shell::Settings now = shell::chosen_settings();
    if (now == saved) return;
    saved = now;
    store_choices(shell::settings_text(now).c_str());
}

// Start-up in the order of the desktop's, in the browser's terms. Throws.
void start() {
    shell::init_game();
    SurfacePtr icon = assets::load_picture(ICON_PATH, nullptr);
    take_fingers_as_they_are();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0)
        throw StartupError("cannot start SDL: " + sdl_reason());
    if (TTF_Init() != 0)
        throw StartupError(std::string("cannot initialise SDL_ttf: ") + TTF_GetError());
    const int img_flags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(img_flags) & img_flags) != img_flags)
        throw StartupError(std::string("cannot initialise SDL_image: ") + IMG_GetError());
    assets::init_assets();
    // The page starts its audio context after the first click or key; until
    // then the mixer runs silently.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, AUDIO_BUFFER_FRAMES) != 0)
        std::fprintf(stderr, "zumbelo: no audio (%s); playing without sound\n", Mix_GetError());
    ui::set_volume(assets::volume);
    window = SDL_CreateWindow(shell::TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                              HEIGHT, 0);
    if (!window) throw StartupError("cannot open the canvas: " + sdl_reason());
    canvas = SDL_GetWindowSurface(window);
    if (!canvas) throw StartupError("cannot get the canvas surface: " + sdl_reason());
    frame.reset(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
    if (!frame) throw StartupError("cannot make a frame: " + sdl_reason());
    base::screen = frame.get();
    SDL_SetWindowIcon(window, icon.get());
    shell::load_game(base::screen, false, nullptr);
    keep_choices_from_last_visit();
    shell::running = true;
}

void present() {
    if (canvas->format->format == SDL_PIXELFORMAT_BGR888)
        base::copy_swapping_red_blue(frame.get(), canvas);
    else
        SDL_BlitSurface(frame.get(), nullptr, canvas, nullptr);  // SDL converts any other
    SDL_UpdateWindowSurface(window);
}

void dispatch_pending() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A page has no quit: closing the tab ends it.
        if (event.type == SDL_QUIT) continue;
        if (!on_finger(event)) shell::dispatch(event);
    }
}

// Called by the browser once per animation frame; a hidden tab gets none,
// and the game simply waits.
void animation_frame() {
    dispatch_pending();
    touch_frame();
    keep_choices();
    const double now = emscripten_get_now();
    double dt = 0;
    if (!pacer.due(now, dt)) return;
    shell::frame_step(dt);
    present();
    step_cost_ms = emscripten_get_now() - now;
}

}  // namespace

double last_step_cost_ms() {
    return step_cost_ms;
}

void run() {
    try {
        start();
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
