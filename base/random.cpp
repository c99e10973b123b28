/*
 * Draws, seeding and resetting all act on one Mersenne Twister.
 */
#include "base/random.hpp"

#include <random>

namespace base {

namespace {

// Kept in a static, so a reset repeats the start-up sequence.
std::uint32_t run_seed() {
    static const std::uint32_t seed = std::random_device{}();
    return seed;
}

std::mt19937 generator{run_seed()};

}  // namespace

// Needs lo <= hi.
int random_draw(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(generator);
}

void seed_random(std::uint32_t seed) {
    generator.seed(seed);
}

void reset_random() {
    seed_random(run_seed());
}

}  // namespace base
