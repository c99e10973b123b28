// The browser edge: what the page's scripts may ask of the running game.
#pragma once

namespace web {

// Starts the game and hands the frame step to the browser's animation
// frames; returns only when start-up failed (its line on stderr).
void run();
// How long the last frame step took, with presenting, in ms.
double last_step_cost_ms();

}  // namespace web
