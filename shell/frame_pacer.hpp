// Pacing for a platform that calls the game at its display's refresh rate
// (the browser's animation frames): which of those calls step the game, and
// with what dt.
#pragma once

namespace shell {

class FramePacer {
public:
    // The first call after this steps the game with dt counted from start_ms.
    explicit FramePacer(double start_ms);
    // Called at every display refresh at now_ms (a steady clock in ms, with
    // fractions). True when the game steps now: at most 60 times a second
    // whatever the refresh rate; dt is then the whole ms since the previous
    // step, in seconds. After a pause (a hidden page) it steps at once and
    // does not try to catch up.
    bool due(double now_ms, double& dt);

private:
    double next_ms_;  // the earliest moment of the next step
    double last_ms_;  // the previous step
};

}  // namespace shell
