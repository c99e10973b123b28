// The rules of a game over time: the swarm, the clock and waves, and the
// outcome.
#pragma once

#include "world/characters.hpp"

namespace world {

extern double time_left;  // seconds on the game clock
extern bool is_win;       // set once no creature is left; read at the curtain's switch

// The music leads the creatures near Zindi, and raises her aura, while the
// score is above this.
constexpr double FOLLOW_SCORE = 50;

// Start values of the world's variables (no game, clock 0, not won, the
// creatures' draws from the run's seed again, the aura at its first frame);
// keeps the aura animations.
void init_world();

void munchbug_behaviour(double dt);
// The clock, the waves and the outcome; true when the game should end now
// (every creature gone, or time up with some creature not being led out).
// Sets is_win when no creature is left.
bool check_game_progress(double dt);

}  // namespace world
