// The desktop's hooks for the start-up and the game frame, and presenting.
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/pixels.hpp"
#include "desktop/desktop.hpp"
#include "desktop/system.hpp"
#include "ui/prerender.hpp"

namespace desktop {

namespace {

std::string sdl_reason() {
    return SDL_GetError();
}

// Drivers that show no window: SDL falls back to them when it finds no
// display, and the game would then run unseen for ever.
bool shows_no_window(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driver_asked_for() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

}  // namespace

Program::Program(const shell::StepDone& step_done) {
    // Present the window surface through X shared memory rather than a
    // software OpenGL texture, which costs several ms of CPU per frame. Set
    // before the audio thread starts: SDL's hints are not guarded by a lock.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    startup_.emplace(edge(), step_done);
}

shell::Edge Program::edge() {
    shell::Edge edge;
    edge.open_game_file = open_checked_file;
    edge.open_audio = [this] {
        auto sounds = std::make_unique<MixerSounds>();
        sounds_ = sounds.get();
        return std::unique_ptr<sound::Module>(std::move(sounds));
    };
    edge.open_window = [this] { return open_window(); };
    edge.frame_surface = [this] { return frame_surface(); };
    edge.close_window = [this] {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    };
    const std::string path = settings_path();
    if (path.empty())
        std::fprintf(stderr, "zumbelo: %s; your choices will not be kept\n",
                     no_settings_path_reason().c_str());
    remove_stale_temporaries(path);
    edge.choices = settings_file_store(path);
    edge.choices.fullscreen = [this] { return fullscreen(); };
    edge.choices.set_fullscreen = [this](bool on) { set_fullscreen(on); };
    edge.decode_ahead = true;
    return edge;
}

SDL_Window* Program::open_window() {
    if (!driver_asked_for() && shows_no_window(SDL_GetCurrentVideoDriver()))
        throw StartupError(
            "no display: no window can be shown here (is DISPLAY or WAYLAND_DISPLAY set to a "
            "running desktop?)");
    // On a real display the window fits its usable area; the dummy and
    // offscreen drivers have none worth fitting.
    shell::Size size{WIDTH, HEIGHT};
    SDL_Rect usable{};
    if (!shows_no_window(SDL_GetCurrentVideoDriver()) &&
        SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = shell::start_window_size(usable.w, usable.h);
    window_ = SDL_CreateWindow(shell::TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, SDL_WINDOW_RESIZABLE);
    if (window_) fit_window_on_screen(window_);
    return window_;
}

SDL_Surface* Program::frame_surface() {
    base::screen = SDL_GetWindowSurface(window_);
    if (!base::screen) throw StartupError("cannot get the window surface: " + sdl_reason());
    // A window of another size shows a frame of our own, scaled.
    if (base::screen->w != WIDTH || base::screen->h != HEIGHT) draw_into_frame();
    return base::screen;
}

void Program::draw_into_frame() {
    if (!frame_)
        frame_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, base::screen->format->format));
    if (!frame_) throw PresentError("cannot make a frame: " + sdl_reason());
    base::screen = frame_.get();
    bars_for_ = {};
    shell::forget_last_frame();
}

// SDL 2.26 does not hear the window manager take the window out of
// fullscreen (through _NET_WM_STATE, as Alt+F11 does in some desktops): its
// flag stays on while the window is back at its windowed size. A fullscreen
// window covers its display.
bool Program::fullscreen() const {
    if (!window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return false;
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return true;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w >= display.w && h >= display.h;
}

void Program::set_fullscreen(bool on) {
    // SDL ignores a request for what its stale flag already says.
    if (on && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(window_, 0);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "zumbelo: cannot switch to %s: %s\n", on ? "fullscreen" : "a window",
                     SDL_GetError());
}

void Program::handle(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        const SDL_Keysym key = event.key.keysym;
        const bool enter =
            key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
        if (key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT)))
            set_fullscreen(!fullscreen());
    }
    sounds_->handle(event);
}

shell::GameFrame Program::game_frame() {
    shell::FrameHooks hooks;
    hooks.retry_output = [this] { sounds_->retry(); };
    hooks.present = [this] { present(); };
    hooks.edge_event = [this](const SDL_Event& event) {
        handle(event);
        return false;  // the game hears every key, F11 too
    };
    return shell::GameFrame(std::move(hooks));
}

void Program::present() {
    if (base::screen != frame_.get()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w == WIDTH && h == HEIGHT && SDL_UpdateWindowSurface(window_) == 0) return;
        // The window was resized: its surface is stale but still holds this
        // frame until the surface is taken anew, so keep the frame first.
        SDL_Surface* drawn = base::screen;
        draw_into_frame();
        SDL_BlitSurface(drawn, nullptr, frame_.get(), nullptr);
    }
    present_scaled();
}

void Program::present_scaled() {
    SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
    if (!window_surface) return;  // try again with the next frame
    if (window_surface->w == WIDTH && window_surface->h == HEIGHT) {
        // Back at the frame's size: show this frame, draw straight into the
        // window from the next one on.
        SDL_BlitSurface(frame_.get(), nullptr, window_surface, nullptr);
        shell::view = {0, 0, WIDTH, HEIGHT};
        base::screen = window_surface;
        shell::forget_last_frame();
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // The bars stay black until the window's size changes or its surface is
    // taken anew (SDL then hands a new one, whose pixels are undefined); each
    // frame only the frame's own rectangle is drawn and sent.
    const SDL_Rect size{0, 0, window_surface->w, window_surface->h};
    // SDL leaves a window surface's userdata alone, so our mark tells a
    // surface already painted from a new one of the same size.
    const bool repaint = window_surface->userdata != this || !SDL_RectEquals(&size, &bars_for_);
    if (repaint) {
        const shell::Rect fit = shell::fit_frame(window_surface->w, window_surface->h);
        shell::view = {fit.x, fit.y, fit.w, fit.h};
        SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
        window_surface->userdata = this;
        bars_for_ = size;
    }
    if (shell::view.w <= 0 || shell::view.h <= 0) return;  // minimised
    SDL_Rect to = shell::view;
    if (to.w == WIDTH && to.h == HEIGHT)
        SDL_BlitSurface(frame_.get(), nullptr, window_surface, &to);
    else
        base::stretch_linear(frame_.get(), window_surface, to);
    if (repaint)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, &shell::view, 1);
}

int run_program(int frame_limit, const shell::StepDone& step_done,
                const std::function<void(const std::string&)>& say_failure) {
    try {
        Program program(step_done);
        shell::running = true;
        const shell::GameFrame game = program.game_frame();
        LoopIo io = game_loop_io(game);
        io.idle_step = ui::prerender_next;
        run_loop(io, frame_limit, [&step_done](int frame) {
            if (frame == 1 && step_done) step_done("first frame");
        });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo: %s\n", error.what());
        if (say_failure) say_failure(error.what());
    }
    return 1;
}

}  // namespace desktop
