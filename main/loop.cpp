// Start-up, the frame loop and shut-down: the only place that talks to the
// operating system's window, clock, event queue and audio device.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "main/assets.hpp"
#include "main/shell.hpp"
#include "notefall/notefall.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "ui/prerender.hpp"
#include "world/swarm.hpp"

namespace shell {

namespace {

const char* const ICON_PATH = "images/munchbug_blue_left_fly1.png";
// Small, so a key's note is heard promptly (about 12 ms at 44.1 kHz).
constexpr int AUDIO_BUFFER_FRAMES = 512;

std::string sdl_reason() {
    return SDL_GetError();
}

// At most 60 frames per second.
constexpr std::chrono::microseconds FRAME_TIME{16667};

}  // namespace

void spend_idle(std::chrono::steady_clock::time_point due, const IdleStep& step) {
    if (!step) return;
    while (std::chrono::steady_clock::now() + IDLE_MARGIN <= due && step()) {
    }
}

// As if a frame had just gone by, so the first frame is not held back.
Pacer::Pacer() : last_(Clock::now() - FRAME_TIME), last_ms_(SDL_GetTicks()) {}

double Pacer::tick(const IdleStep& idle_step) {
    auto target = last_ + FRAME_TIME;
    spend_idle(target, idle_step);
    if (Clock::now() < target) std::this_thread::sleep_until(target);
    last_ = Clock::now();
    Uint32 now_ms = SDL_GetTicks();
    double dt = (now_ms - last_ms_) / 1000.0;
    last_ms_ = now_ms;
    return dt;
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
            ui::on_mouse_down(event.button.button, {event.button.x, event.button.y});
            break;
        case SDL_MOUSEMOTION:
            ui::on_mouse_move({event.motion.x, event.motion.y});
            break;
        default:
            break;
    }
}

bool run_frame(FrameIo& io) {
    double dt = io.pace();
    update(dt);
    draw();
    io.present();
    // The quit request takes effect after the whole batch.
    SDL_Event event;
    while (io.poll(event)) dispatch(event);
    return running;
}

Program::Program(const StepDone& step_done) {
    auto done = [&step_done](const char* step) {
        if (step_done) step_done(step);
    };
    notefall::init_notefall();
    SurfacePtr icon(IMG_Load(ICON_PATH));
    if (!icon) throw StartupError(std::string("cannot load ") + ICON_PATH + ": " + IMG_GetError());
    world::init_world();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0)
        throw StartupError("cannot initialise SDL: " + sdl_reason());
    media_.sdl = true;
    if (TTF_Init() != 0)
        throw StartupError(std::string("cannot initialise SDL_ttf: ") + TTF_GetError());
    media_.ttf = true;
    int img_flags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(img_flags) & img_flags) != img_flags)
        throw StartupError(std::string("cannot initialise SDL_image: ") + IMG_GetError());
    media_.img = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, AUDIO_BUFFER_FRAMES) != 0)
        throw StartupError(std::string("cannot open the audio device: ") + Mix_GetError());
    media_.audio = true;
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    assets::init_assets();
    done("media layer");

    // Present the window surface through X shared memory rather than a
    // software OpenGL texture, which costs several ms of CPU per frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    media_.window =
        SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, 0);
    if (!media_.window) throw StartupError("cannot open the window: " + sdl_reason());
    screen = SDL_GetWindowSurface(media_.window);
    if (!screen) throw StartupError("cannot get the window surface: " + sdl_reason());
    SDL_SetWindowTitle(media_.window, TITLE);
    SDL_SetWindowIcon(media_.window, icon.get());
    done("window");

    assets::load_catalogue(screen, step_done);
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

Program::Media::~Media() {
    world::init_world();
    world::vignette.reset();
    world::vignette_push.reset();
    world::vignette_shrink.reset();
    ui::init_draw();
    assets::unload_catalogue();
    screen = nullptr;
    if (window) SDL_DestroyWindow(window);
    if (audio) Mix_CloseAudio();
    if (ttf) TTF_Quit();
    if (img) IMG_Quit();
    if (sdl) SDL_Quit();
}

Program::~Program() = default;

void Program::present() {
    SDL_UpdateWindowSurface(media_.window);
}

int run_program(int frame_limit, const StepDone& step_done) {
    try {
        Program program(step_done);
        running = true;
        Pacer pacer;
        FrameIo io{[&pacer] { return pacer.tick(ui::prerender_next); },
                   [&program] { program.present(); },
                   [](SDL_Event& e) { return SDL_PollEvent(&e) == 1; }};
        for (int frames = 1;; ++frames) {
            const bool go_on = run_frame(io);
            if (frames == 1 && step_done) step_done("first frame");
            if (!go_on || frames == frame_limit) break;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo: %s\n", error.what());
    }
    return 1;
}

}  // namespace shell
