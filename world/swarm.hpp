// The rules of a game over time: the swarm, the clock and waves, the outcome
// and the aura around Zindi.
#pragma once

#include <memory>

#include "world/animation.hpp"
#include "world/characters.hpp"

namespace world {

extern double time_left;  // seconds on the game clock
extern bool is_win;       // set once no creature is left; read at the curtain's switch

extern std::unique_ptr<Animation> vignette, vignette_push, vignette_shrink;

// Start values of the world's variables (no game, clock 0, not won); keeps
// the aura animations.
void init_world();
// Builds the three aura animations (loads their 24 pictures).
void build_aura();

void munchbug_behaviour(double dt);
// The clock, the waves and the outcome; true when the game should end now
// (every creature gone, or time up with some creature not being led out).
// Sets is_win when no creature is left.
bool check_game_progress(double dt);
void aura_step(double dt);
void vignette_check();  // draws the aura

}  // namespace world
