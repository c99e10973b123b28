#include "shell/frame_pacer.hpp"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr double FRAME_MS = 1000.0 / 60;
// A refresh this early still counts as on time: at 60 Hz refreshes come a
// hair early or late, and waiting for the next one would halve the rate.
constexpr double EARLY_MS = 2;

}  // namespace

FramePacer::FramePacer(double start_ms) : next_ms_(start_ms), last_ms_(start_ms) {}

bool FramePacer::due(double now_ms, double& dt) {
    if (now_ms + EARLY_MS < next_ms_) return false;
    // Due times keep their 60 Hz beat; behind it (after a pause) the beat
    // starts again from now instead of stepping to catch up.
    next_ms_ = std::max(next_ms_ + FRAME_MS, now_ms + FRAME_MS / 2);
    dt = (std::floor(now_ms) - std::floor(last_ms_)) / 1000;
    last_ms_ = now_ms;
    return true;
}

}  // namespace shell
