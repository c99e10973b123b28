// The game shell: screen states, the curtain, the frame's update and draw,
// the keyboard handlers and the frame loop.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "main/common.hpp"

namespace shell {

extern const char* const TITLE;
extern SDL_Surface* screen;  // the window's drawing surface

extern std::string game_state;     // "Menu", "Game", "Win" or "Lose"
extern int curtain_direction;      // 0 at rest, -1 closing, 1 opening
extern double curtain_position_x;  // left edge of the right-hand piece, pixels
extern double curtain_speed;       // pixels per second
extern bool running;

// Start values of the shell's state (menu, curtain at rest).
void init_shell();

void down_curtain();
void move_curtain(double dt);
void draw_curtain();
void state_control();
void start_game();
void stop_game();

void main_menu_screen();
void main_game_screen();
void win_screen();
void lose_screen();

void update(double dt);
void draw();
// Makes the next draw() repaint the whole window, as after anything other
// than draw() has drawn on screen.
void forget_last_frame();
void on_key_down(SDL_Scancode key);
void on_key_up(SDL_Scancode key);

// A, S, D to the lanes "Left", "Middle", "Right"; other keys do nothing.
void notefall_key_down_control(SDL_Scancode key);
void notefall_key_up_control(SDL_Scancode key);
void notefall_autoplay(double dt);

// What the frame loop needs from the operating system; tests pass their own
// to run frames with a chosen dt and injected events.
struct FrameIo {
    std::function<double()> pace;          // waits; returns dt in seconds
    std::function<void()> present;         // shows screen
    std::function<bool(SDL_Event&)> poll;  // next pending event, false when none
};

// Work for the time between frames: does one small piece and returns
// whether any is left.
using IdleStep = std::function<bool()>;

// Calls step until it returns false or less than IDLE_MARGIN is left before
// `due`, so that no piece of idle work makes the next frame late.
constexpr std::chrono::milliseconds IDLE_MARGIN{8};
void spend_idle(std::chrono::steady_clock::time_point due, const IdleStep& step);

// Waits so that at most 60 frames pass per second; sleeps rather than spins.
// The first frame does not wait.
class Pacer {
public:
    Pacer();
    // Seconds since the previous call (or since construction), in whole ms.
    // Before waiting, gives the time to idle_step (spend_idle).
    double tick(const IdleStep& idle_step = nullptr);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
    Uint32 last_ms_;
};

// The longest step update() is handed: after a stall (the process stopped,
// the machine busy) the game slows down for a moment instead of jumping.
constexpr double MAX_FRAME_DT = 0.1;

// Where the WIDTH x HEIGHT frame is shown in a window of the given size:
// centred, unscaled when the window is large enough, otherwise scaled down
// with its aspect kept.
SDL_Rect letterbox(int window_w, int window_h);
// The part of the window that shows the frame; pointer positions are mapped
// back through it. The whole window while it has the frame's size.
extern SDL_Rect view;
// A window position as a frame position, kept inside the frame.
SDL_Point to_frame(SDL_Point window_pos);

// Hands one event to its handler (a quit request clears running).
void dispatch(const SDL_Event& event);
// One frame: pace, update, draw, present, then every pending event.
// Returns running.
bool run_frame(FrameIo& io);

// Told the name of each start-up step as it ends, for the benchmark's
// breakdown of start-up time; may be empty.
using StepDone = std::function<void(const char* step)>;

// Everything start-up brings up, in its order: engine state, icon, media
// layer, volumes, window, catalogue, buttons, aura, shell state. Released
// exactly once, in reverse, by the destructor. Throws StartupError.
class Program {
public:
    explicit Program(const StepDone& step_done = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Shows screen in the window. At the frame's size it is the window's own
    // surface; once the window has another size (window managers resize
    // windows regardless), screen becomes a frame of our own that is shown
    // letterboxed, until the size comes back.
    void present();

private:
    void present_letterboxed();
    SurfacePtr frame_;  // screen while the window has another size

    // A member, so that its destructor also runs when start-up fails halfway.
    struct Media {
        bool sdl = false, ttf = false, img = false, audio = false;
        SurfacePtr icon;  // released last, after the decoding thread has stopped
        SDL_Window* window = nullptr;
        Media() = default;
        Media(const Media&) = delete;
        Media& operator=(const Media&) = delete;
        ~Media();
    };
    Media media_;
};

// The program: start-up, the frame loop until a quit request (or frame_limit
// frames, when positive), shut-down. Returns the exit status; a failure
// prints one line on stderr and returns 1.
// step_done also hears "first frame" once the first frame is presented.
int run_program(int frame_limit = 0, const StepDone& step_done = nullptr);

// Makes SDL allocate its large blocks (pictures' pixels) in huge pages, which
// the kernel hands out with far fewer page faults. Safe at any time: blocks
// allocated before are freed as before.
void keep_big_blocks_in_huge_pages();

}  // namespace shell
