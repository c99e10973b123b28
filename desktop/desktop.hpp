// The desktop edge: the process, the media layer, the window, the audio
// device, the pacing of frames and the event queue; the game below sees a
// frame step and events.
//
// All of desktop/ is SDL and C++ alone, built on Linux and on Windows alike;
// what it asks of the system itself is declared in system.hpp and given by
// posix/ or windows/. This header names no type of either system.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/files.hpp"
#include "base/sound.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"

struct Mix_Chunk;

namespace desktop {

using Clock = std::chrono::steady_clock;

// Work for the time between frames: does one small piece and returns
// whether any is left.
using IdleStep = std::function<bool()>;

// Calls step until it returns false or less than IDLE_MARGIN is left before
// `due`, so that no piece of idle work makes the next frame late.
constexpr std::chrono::milliseconds IDLE_MARGIN{8};
void spend_idle(Clock::time_point due, const IdleStep& step);

// At most 60 frames per second.
constexpr std::chrono::microseconds FRAME_TIME{16667};

// Paces frames at most 60 per second. The first frame does not wait.
class Pacer {
public:
    explicit Pacer(std::function<Clock::time_point()> now = Clock::now);
    // When the next frame is due.
    Clock::time_point due() const { return last_ + FRAME_TIME; }
    // A pacing step now: the whole milliseconds since the previous step (or
    // since construction), in seconds.
    double step();
    // Gives the time until due() to idle_step (spend_idle), sleeps the rest,
    // then steps.
    double tick(const IdleStep& idle_step = nullptr);

private:
    std::function<Clock::time_point()> now_;
    Clock::time_point last_;
    long long last_ms_;
};

// What the frame loop takes from the system; tests give their own clock and
// events.
struct LoopIo {
    std::function<Clock::time_point()> now = Clock::now;
    std::function<void(Clock::time_point)> sleep_until;
    // Waits at most timeout_ms for the next event (0: takes only one already
    // queued); false when none came.
    std::function<bool(SDL_Event&, int timeout_ms)> wait_event;
    // The frame step and presenting, with dt in seconds.
    std::function<void(double dt)> frame;
    std::function<void(const SDL_Event&)> handle;  // shell::dispatch
    IdleStep idle_step;                            // may be empty
};

// The system's clock and SDL's event queue; frame and handle are the
// caller's to give.
LoopIo system_loop_io();

// The frame loop: a frame, then every event handed to its handler the moment
// it arrives, until the next frame is due. A quit request (shell::running
// false) ends the loop once the events already queued are handled; no frame
// follows it. frame_limit > 0 stops after that many frames and the events
// already queued after the last of them. after_frame, when
// given, hears the number of each frame done.
void run_loop(LoopIo& io, int frame_limit = 0,
              const std::function<void(int frame)>& after_frame = nullptr);

// run_loop in pieces, for drivers that script a run between them (tests,
// the screenshots, the benchmark): the pacer and the count of frames go on
// from one run to the next, and a run picks up where the last one stopped,
// with the events until the next frame is due.
class FrameLoop {
public:
    explicit FrameLoop(LoopIo& io);  // io must outlive the loop
    // As run_loop; frame_limit counts this run's frames, after_frame hears
    // the number of each frame since the loop was made. Returns
    // shell::running.
    bool run(int frame_limit = 0, const std::function<void(int frame)>& after_frame = nullptr);

private:
    // The events until the next frame is due; false after a quit request.
    bool wait_for_next_frame();

    LoopIo& io_;
    Pacer pacer_;
    bool idle_left_;
    int frames_ = 0;
};

// Audio buffer in sample frames: 512, or ZUMBELO_AUDIO_BUFFER when that is
// 256, 512 or 1024; anything else is refused with one line on stderr.
int audio_buffer_frames();

// The sounds mixed by SDL_mixer on its open output, as many at once as it
// has channels; also the Windows edge's. While the output is lost (the mixer
// closed) sounds start silently, never.
class MixerSounds : public sound::Module {
public:
    MixerSounds() = default;
    MixerSounds(const MixerSounds&) = delete;
    MixerSounds& operator=(const MixerSounds&) = delete;
    ~MixerSounds() override;

    sound::SoundId load(const std::string& path) override;
    sound::SoundId copy(sound::SoundId same_file) override;
    void unload(sound::SoundId sound) override;
    void start(sound::SoundId sound, double volume) override;
    void fade_out(sound::SoundId sound, int ms) override;
    void set_music_volume(double volume) override;
    // The samples of a loaded sound, for whoever looks at the channels.
    const Mix_Chunk* chunk(sound::SoundId sound) const;

private:
    Mix_Chunk* at(sound::SoundId sound) const;
    sound::SoundId add_chunk(Mix_Chunk* chunk);
    std::vector<Mix_Chunk*> chunks_;  // by id; null once unloaded
};

// The desktop's program: the shared start-up handed what only the desktop
// knows (its window, sound output, game files and settings file), and
// presenting. Shut down exactly once, in reverse, by the destructor. Throws
// GameFileError or StartupError.
class Program {
public:
    explicit Program(const shell::StepDone& step_done = nullptr);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Shows base::screen in the window. At the frame's size it is the
    // window's own surface; at any other size (the display was too small,
    // the player resized the window or went fullscreen) screen is a frame of
    // our own, shown scaled to fit, smoothly, centred on black, until the
    // window has the frame's size again.
    void present();
    SDL_Window* window() const { return window_; }
    // Events the edge answers itself: F11 and Alt+Enter switch fullscreen;
    // a lost sound output is reopened.
    void handle(const SDL_Event& event);
    // Once per frame: retries a lost sound output about once a second.
    void retry_sound();

private:
    shell::Edge edge();
    SDL_Window* open_window();
    SDL_Surface* frame_surface();
    void draw_into_frame();
    void present_scaled();
    bool fullscreen() const;
    void set_fullscreen(bool on);

    SDL_Window* window_ = nullptr;
    SurfacePtr frame_;         // screen while the window has another size
    SDL_Rect bars_for_{};      // window size the black bars were last filled for
    bool sound_lost_ = false;  // the output went away and is not back yet
    Clock::time_point next_sound_try_{};
    // Last, so that it shuts down first, while the rest is still there.
    std::optional<shell::Startup> startup_;
};

// The program: start-up, the frame loop until a quit request (or frame_limit
// frames, when positive), shut-down. Returns the exit status; a failure
// prints its line last on stderr, tells it to say_failure when given (where
// the player has no terminal) and returns 1.
// step_done also hears "first frame" once the first frame is presented.
int run_program(int frame_limit = 0, const shell::StepDone& step_done = nullptr,
                const std::function<void(const std::string&)>& say_failure = nullptr);

// Fits the shown window whole on its display's usable area, the window
// manager's borders included (waiting briefly for it to say how wide they
// are): a window that does not fit is made smaller and centred.
void fit_window_on_screen(SDL_Window* window);

}  // namespace desktop
