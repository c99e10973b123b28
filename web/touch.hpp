// The browser edge's side of a touch screen: a finger on the picture is the
// game's pointer, and the page is told the screen's state so that its
// controls follow it. The page's lane buttons and its give-up control need
// nothing here: they hand the game the keyboard's own key events.
#pragma once

#include <SDL.h>

namespace web {

// Turns off SDL's own mouse events made from fingers, which would toggle
// Zindi's walking at each touch; before SDL_Init.
void take_fingers_as_they_are();

// A finger on the picture acts as the mouse: on the menu, the help pages and
// the win and lose screens a touch is a click where it lands; in a game Zindi
// walks towards the finger while it rests and stops when it lifts. With
// several fingers on the picture the first one steers. Returns false for
// any other event.
bool on_finger(const SDL_Event& event);

// Once per animation frame, after the events: starts Zindi walking under a
// finger that rested there before she could walk (the curtain rising), and
// tells the page the screen's state when it changed.
void touch_frame();

}  // namespace web
