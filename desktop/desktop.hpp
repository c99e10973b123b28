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
#include "shell/game_frame.hpp"
#include "shell/settings.hpp"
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
    // The frame, with dt in seconds, and the handling of one event: the
    // game's (shell::GameFrame), or a test's own.
    std::function<void(double dt)> frame;
    std::function<void(const SDL_Event&)> handle;
    IdleStep idle_step;  // may be empty
};

// The system's clock and SDL's event queue; frame and handle are the
// caller's to give.
LoopIo system_loop_io();

// `io` with the one game frame as its frame and its handler; `game` must
// outlive the loop. Drivers that do more around it wrap these two.
LoopIo game_loop_io(const shell::GameFrame& game, LoopIo io = system_loop_io());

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

// The sounds mixed by SDL_mixer, as many at once as sound::VOICES, on the
// sound output it owns; also the Windows edge's. Made, it has opened the
// default output, or else, with one line on stderr, SDL's dummy driver, so
// the game plays on silently on a machine without sound; it closes it when
// destroyed. While the output is lost (the mixer closed) sounds start
// silently, never.
class MixerSounds : public sound::Module {
public:
    // Throws StartupError when not even silent output can be had. `now` is
    // the clock of the retries.
    explicit MixerSounds(std::function<Clock::time_point()> now = Clock::now);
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

    // Each event: the output's removal (the sound server stopped) closes
    // the mixer, says so and tries it again at once.
    void handle(const SDL_Event& event);
    // Each frame: a lost output tried again about once a second, and said
    // when it is back.
    void retry();
    // Whether the output is lost and not back yet.
    bool lost() const { return lost_; }

private:
    Mix_Chunk* at(sound::SoundId sound) const;
    sound::SoundId add_chunk(Mix_Chunk* chunk);
    // The mixer on the default output, with the game's voices and music
    // volume; false with the reason when it fails.
    bool open_mixer(std::string& reason);

    std::vector<Mix_Chunk*> chunks_;  // by id; null once unloaded
    std::function<Clock::time_point()> now_;
    bool lost_ = false;  // the output went away and is not back yet
    Clock::time_point next_try_{};
    double music_volume_ = 1;  // the mixer's own at its opening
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
    // the sound module hears of its output.
    void handle(const SDL_Event& event);
    // The one game frame with the desktop's hooks: the sound output retried,
    // present, handle. Valid while the program lives.
    shell::GameFrame game_frame();

private:
    shell::Edge edge();
    SDL_Window* open_window();
    SDL_Surface* frame_surface();
    void draw_into_frame();
    void present_scaled();
    bool fullscreen() const;
    void set_fullscreen(bool on);

    SDL_Window* window_ = nullptr;
    SurfacePtr frame_;               // screen while the window has another size
    SDL_Rect bars_for_{};            // window size the black bars were last filled for
    MixerSounds* sounds_ = nullptr;  // the start-up's, once it has opened them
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

// The keeper's store over the settings file at path, through the system's
// calls (system.hpp): it moves the text's bytes and says where they live
// ("settings file <path>"); the keeper judges the text and words every
// message. Fullscreen is the window's, not the store's. An empty path gives
// a store that keeps nothing and says nothing.
shell::ChoicesStore settings_file_store(const std::string& path);

// A path for a one-line message: control bytes (a newline in an environment
// variable) shown as '?'. Non-ASCII names stay, home folders may be Cyrillic.
std::string printable_path(const std::string& path);

}  // namespace desktop
