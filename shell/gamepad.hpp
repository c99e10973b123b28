// Gamepads in the standard layout, through SDL's GameController, the same on
// every edge: a gamepad is one more way to give the game what the keys, the
// mouse and a finger give it, so no rule below the shell learns of it.
//
// In a game X, A and B (and the d-pad's left, down and right) play the lanes
// "Left", "Middle" and "Right"; the left stick steers Zindi; Back held
// GIVE_UP_HOLD seconds gives the game up as Escape does. In the menu the
// d-pad and the stick choose a button and A presses it, B closes the help
// pages, left and right turn them, Start starts a game; there the practice
// lane is played with the shoulder buttons (left "Left", right "Right",
// either trigger "Middle"), which play the lanes in a game too. On the win
// and lose screens A and Start go back to the menu as a click does.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace shell {

// Back held this long in a game gives it up; seconds of frame time (dt).
constexpr double GIVE_UP_HOLD = 0.8;
// The stick steers once tilted past this fraction of its full tilt.
constexpr double STICK_DEAD_ZONE = 0.25;
// How far ahead of Zindi's steering point the stick's point lies, pixels:
// well past the 10 pixels within which she stands.
constexpr double STICK_AHEAD = 100;

// The handlers the shell's dispatch calls. A gamepad added is opened (by its
// device index); one removed lets go of every lane it held and is closed
// (by its instance id). Button numbers are SDL_GameControllerButton, axes
// SDL_GameControllerAxis with SDL's values (-32768..32767).
void on_pad_added(int device_index);
void on_pad_removed(SDL_JoystickID pad);
void on_pad_button(SDL_JoystickID pad, int button, bool down);
void on_pad_axis(SDL_JoystickID pad, int axis, int value);

// Once per frame, before update: reads the sticks (a step in the menu, a
// point to steer Zindi towards in a game, or, let go, she stands) and counts
// Back's hold by dt (seconds).
void pads_frame(double dt);

// How many gamepads are open.
std::size_t open_pads();

// Closes every open gamepad (while SDL's GameController is still up; after
// SDL_Quit has closed them, only forgets them) and puts the gamepads' state
// to its start.
void init_gamepads();

}  // namespace shell
