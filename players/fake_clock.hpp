// A steady clock for scripted runs of the frame loop (the tests, the
// screenshots): it stands still until the loop waits or sleeps on it, or the
// driver moves it, so a run paces its frames as the game does but never
// hangs on the machine's speed, and plays the same every time.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace players {

class FakeClock {
public:
    using Clock = std::chrono::steady_clock;

    Clock::time_point now() const { return start_ + since_start_; }
    // Milliseconds since the clock was made, with fractions.
    double ms() const { return std::chrono::duration<double, std::milli>(since_start_).count(); }

    // Forward by `ms`; to `ms` since the start, never back.
    void advance(double ms) { since_start_ += to_duration(ms); }
    void advance_to(double ms) { since_start_ = std::max(since_start_, to_duration(ms)); }
    // A sleep until `t` ends at `t` (at once when that has gone by).
    void sleep_until(Clock::time_point t) { since_start_ = std::max(since_start_, t - start_); }

    // A wait of at most timeout_ms, as the system's wait for an event, for
    // something that comes `at_ms` after the start (nothing: never). True
    // when it comes within the wait, the clock then at its coming (or still,
    // when it came before); false when the whole wait went by.
    bool wait(int timeout_ms, std::optional<double> at_ms = std::nullopt) {
        if (at_ms && *at_ms <= ms() + timeout_ms) {
            advance_to(*at_ms);
            return true;
        }
        advance(timeout_ms);
        return false;
    }

    // Sets the clock of a frame loop's io (desktop::LoopIo): its now and its
    // sleep; the wait for events is the driver's, through wait().
    template <typename Io>
    void drive(Io& io) {
        io.now = [this] { return now(); };
        io.sleep_until = [this](Clock::time_point t) { sleep_until(t); };
    }

private:
    static Clock::duration to_duration(double ms) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(ms));
    }

    // An hour in, so that nothing before the start is a negative time.
    const Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
    Clock::duration since_start_{};
};

}  // namespace players
