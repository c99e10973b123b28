// Start-up, the frame loop and shut-down: the only place that talks to the
// operating system's window, clock, event queue and audio device.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Drivers that show no window: SDL falls back to them when it finds no
// display, and the game would then run unseen for ever.
bool shows_no_window(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// What libraries write to stderr while a device is being looked for (the
// display and sound libraries probe several back-ends, and some complain
// about each one missing). When the search fails, the game's own one line
// says why and the complaints are dropped; otherwise they are passed on.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        if (file_) saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0 && dup2(fileno(file_.get()), STDERR_FILENO) < 0) restore();
    }
    ~StderrCapture() { pass_on(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    void drop() { restore(); }
    void pass_on() {
        if (!restore()) return;
        std::rewind(file_.get());
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0)
            std::fwrite(buffer, 1, n, stderr);
    }

private:
    // Puts stderr back; false when it was back already.
    bool restore() {
        if (saved_ < 0) return false;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
        return true;
    }

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    int saved_ = -1;
};

bool driver_asked_for() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

// The audio device, or else SDL's dummy driver, so the game plays on
// silently on a machine without sound output.
void open_audio() {
    StderrCapture noise;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, AUDIO_BUFFER_FRAMES) == 0)
            return;
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        reason = SDL_GetError();
    }
    noise.drop();
    std::fprintf(stderr, "zumbelo: no audio device (%s); playing without sound\n", reason.c_str());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw StartupError("cannot start even silent audio: " + sdl_reason());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, AUDIO_BUFFER_FRAMES) != 0)
        throw StartupError(std::string("cannot start even silent audio: ") + Mix_GetError());
}

// At most 60 frames per second.
constexpr std::chrono::microseconds FRAME_TIME{16667};

}  // namespace

SDL_Rect view{0, 0, WIDTH, HEIGHT};

SDL_Rect letterbox(int window_w, int window_h) {
    const double scale = std::min({1.0, double(window_w) / WIDTH, double(window_h) / HEIGHT});
    const int w = std::max(1, int(WIDTH * scale)), h = std::max(1, int(HEIGHT * scale));
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

SDL_Point to_frame(SDL_Point p) {
    const int x = int(std::floor((p.x - view.x) * double(WIDTH) / view.w));
    const int y = int(std::floor((p.y - view.y) * double(HEIGHT) / view.h));
    return {std::clamp(x, 0, WIDTH - 1), std::clamp(y, 0, HEIGHT - 1)};
}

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
            ui::on_mouse_down(event.button.button, to_frame({event.button.x, event.button.y}));
            break;
        case SDL_MOUSEMOTION:
            ui::on_mouse_move(to_frame({event.motion.x, event.motion.y}));
            break;
        default:
            break;
    }
}

bool run_frame(FrameIo& io) {
    const double dt = std::min(io.pace(), MAX_FRAME_DT);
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
    media_.icon = assets::load_picture(ICON_PATH, nullptr);
    world::init_world();

    // Present the window surface through X shared memory rather than a
    // software OpenGL texture, which costs several ms of CPU per frame. Set
    // before the audio thread starts: SDL's hints are not guarded by a lock.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    StderrCapture display_noise;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        display_noise.drop();
        throw StartupError("no display: " + sdl_reason());
    }
    media_.sdl = true;
    if (!driver_asked_for() && shows_no_window(SDL_GetCurrentVideoDriver())) {
        display_noise.drop();
        throw StartupError(
            "no display: no window can be shown here (is DISPLAY or WAYLAND_DISPLAY set to a "
            "running desktop?)");
    }
    display_noise.pass_on();
    if (TTF_Init() != 0)
        throw StartupError(std::string("cannot initialise SDL_ttf: ") + TTF_GetError());
    media_.ttf = true;
    int img_flags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(img_flags) & img_flags) != img_flags)
        throw StartupError(std::string("cannot initialise SDL_image: ") + IMG_GetError());
    media_.img = true;
    open_audio();
    media_.audio = true;
    Mix_VolumeMusic(MIX_MAX_VOLUME / 2);
    assets::init_assets();
    done("media layer");

    media_.window =
        SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, 0);
    if (!media_.window) throw StartupError("cannot open the window: " + sdl_reason());
    screen = SDL_GetWindowSurface(media_.window);
    if (!screen) throw StartupError("cannot get the window surface: " + sdl_reason());
    SDL_SetWindowTitle(media_.window, TITLE);
    SDL_SetWindowIcon(media_.window, media_.icon.get());
    done("window");

    assets::load_catalogue(screen, step_done);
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

Program::Media::~Media() {
    // Before anything of the media layer is released.
    assets::stop_prefetch();
    world::init_world();
    world::vignette.reset();
    world::vignette_push.reset();
    world::vignette_shrink.reset();
    ui::init_draw();
    assets::unload_catalogue();
    screen = nullptr;
    view = {0, 0, WIDTH, HEIGHT};
    if (window) SDL_DestroyWindow(window);
    if (audio) Mix_CloseAudio();
    if (ttf) TTF_Quit();
    if (img) IMG_Quit();
    if (sdl) SDL_Quit();
}

Program::~Program() = default;

void Program::present() {
    if (screen != frame_.get()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(media_.window, &w, &h);
        if (w == WIDTH && h == HEIGHT && SDL_UpdateWindowSurface(media_.window) == 0) return;
        // The window was resized: its surface is stale but still holds this
        // frame until the surface is taken anew, so keep the frame first.
        if (!frame_)
            frame_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, screen->format->format));
        if (!frame_) throw StartupError("cannot make a frame: " + sdl_reason());
        SDL_BlitSurface(screen, nullptr, frame_.get(), nullptr);
        screen = frame_.get();
        forget_last_frame();
    }
    present_letterboxed();
}

void Program::present_letterboxed() {
    SDL_Surface* window_surface = SDL_GetWindowSurface(media_.window);
    if (!window_surface) return;  // try again with the next frame
    if (window_surface->w == WIDTH && window_surface->h == HEIGHT) {
        // Back at the frame's size: show this frame, draw straight into the
        // window from the next one on.
        SDL_BlitSurface(frame_.get(), nullptr, window_surface, nullptr);
        view = {0, 0, WIDTH, HEIGHT};
        screen = window_surface;
        forget_last_frame();
    } else {
        view = letterbox(window_surface->w, window_surface->h);
        SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
        SDL_Rect to = view;
        if (view.w == WIDTH && view.h == HEIGHT)
            SDL_BlitSurface(frame_.get(), nullptr, window_surface, &to);
        else
            SDL_BlitScaled(frame_.get(), nullptr, window_surface, &to);
    }
    SDL_UpdateWindowSurface(media_.window);
}

int run_program(int frame_limit, const StepDone& step_done) {
    keep_big_blocks_in_huge_pages();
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
