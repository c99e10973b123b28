// The game's one source of random draws: the creatures' homes and speeds and
// the wrong notes alike, so that one seed replays a whole game.
#pragma once

#include <cstdint>

namespace base {

// Uniform whole number in [lo, hi] from the shared generator.
int random_draw(int lo, int hi);
// Seeds the shared generator: the draws after it are the same every time.
void seed_random(std::uint32_t seed);
// seed_random with the run's seed, drawn once per run from the system: the
// draws a fresh program makes, different from run to run.
void reset_random();

}  // namespace base
