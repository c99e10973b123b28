// The game shell: screen states, the curtain, the frame's update and draw,
// the handlers and the frame step a platform edge calls. Start-up and the
// reset: shell/startup.hpp.
#pragma once

#include <string>

#include "base/pixels.hpp"
#include "shell/settings.hpp"
#include "shell/window_fit.hpp"

namespace shell {

extern const char* const TITLE;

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

// Whether lane presses and releases reach the engine now: the curtain at
// rest, neither the win nor the lose screen, autoplay off.
bool keys_reach_engine();

// What holds a lane down: a key of the keyboard (KEYBOARD, its scancode) or
// a gamepad's control (its instance id, the control's number).
struct LaneSource {
    int device;
    int control;
    bool operator==(const LaneSource& o) const {
        return device == o.device && control == o.control;
    }
};
constexpr int KEYBOARD = -1;
// A lane is down while any of its sources is, so that the engine hears one
// press and one release however many hold it. hold_lane returns whether the
// lane was up before, let_go_lane whether it is up now. Sources are held
// whatever the screen; whether the engine hears of it is keys_reach_engine.
bool hold_lane(const std::string& lane, LaneSource source);
bool let_go_lane(const std::string& lane, LaneSource source);

// The lane keys (notefall::LANE_KEYS) to their lanes; other keys do nothing.
void notefall_key_down_control(SDL_Scancode key);
void notefall_key_up_control(SDL_Scancode key);
// A lane key pressed or released, judged and its note sounded.
void notefall_lane_down_control(const std::string& lane);
void notefall_lane_up_control(const std::string& lane);
void notefall_autoplay(double dt);

// The longest step update() is handed: after a stall (the process stopped,
// the machine busy) the game slows down for a moment instead of jumping.
constexpr double MAX_FRAME_DT = 0.1;

// The frame step, which a platform edge calls once per frame after its
// pacing: with dt (seconds) cut to MAX_FRAME_DT, the gamepads' held
// controls (pads_frame), update, then draw onto base::screen. The edge
// presents the frame afterwards.
void frame_step(double dt);

// The pointer handlers: the position in frame pixels.
void on_mouse_move(SDL_Point pos);
void on_mouse_down(int button, SDL_Point pos);

// Steering by something that rests and lifts (a finger on the picture, a
// tilted stick) rather than by clicks: in a game Zindi walks towards `at`
// while it rests (called again each frame, she starts once the curtain is
// up) and stands when it lifts. Elsewhere only the pointer's position moves.
void steer_towards(SDL_Point at);
void stop_steering();
// Hands one event to its handler (a quit request clears running). Pointer
// positions are mapped from the window into the frame through `view`.
void dispatch(const SDL_Event& event);

// The part of the window that shows the frame (fit_frame); pointer
// positions are mapped back through it. The whole window while it has the
// frame's size. Set by the platform edge as it presents.
extern SDL_Rect view;

}  // namespace shell
