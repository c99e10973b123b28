// The aura round Zindi: it rises while the music leads the creatures, loops
// while it goes on leading, and shrinks away when the music falters.
#pragma once

#include <memory>

#include "world/animation.hpp"

namespace world {

// Rising, looping and shrinking; empty until build_aura.
extern std::unique_ptr<Animation> vignette, vignette_push, vignette_shrink;

// Builds the three aura animations (loads their 24 pictures).
void build_aura();
// Every built animation back to its first frame with no time counted, as
// before the first game; keeps them built.
void init_aura();

// Runs each frame of a game, after the swarm's step.
void aura_step(double dt);
void vignette_check();  // draws the aura

}  // namespace world
