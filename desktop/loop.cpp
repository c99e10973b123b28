// The pacing of frames and the wait for events between them.
#include <algorithm>
#include <thread>

#include "desktop/desktop.hpp"

namespace desktop {

namespace {

long long whole_ms(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

void spend_idle(Clock::time_point due, const IdleStep& step) {
    if (!step) return;
    while (Clock::now() + IDLE_MARGIN <= due && step()) {
    }
}

// As if a frame had just gone by, so the first frame is not held back.
Pacer::Pacer(std::function<Clock::time_point()> now)
    : now_(std::move(now)), last_(now_() - FRAME_TIME), last_ms_(whole_ms(now_())) {}

double Pacer::step() {
    last_ = now_();
    const long long now_ms = whole_ms(last_);
    const double dt = (now_ms - last_ms_) / 1000.0;
    last_ms_ = now_ms;
    return dt;
}

double Pacer::tick(const IdleStep& idle_step) {
    const Clock::time_point target = due();
    spend_idle(target, idle_step);
    if (now_() < target) std::this_thread::sleep_until(target);
    return step();
}

void run_loop(LoopIo& io, int frame_limit, const std::function<void(int)>& after_frame) {
    Pacer pacer(io.now);
    bool idle_left = static_cast<bool>(io.idle_step);
    for (int frames = 1;; ++frames) {
        io.frame(pacer.step());
        if (after_frame) after_frame(frames);
        if (frames == frame_limit) return;
        // Until the next frame is due, each event goes to its handler as it
        // arrives, so a key's note starts now rather than after the frame.
        const Clock::time_point due = pacer.due();
        SDL_Event event;
        for (;;) {
            // Everything queued first; after a quit request nothing else.
            while (io.wait_event(event, 0)) io.handle(event);
            if (!shell::running) return;
            const Clock::time_point now = io.now();
            if (now >= due) break;
            if (idle_left && now + IDLE_MARGIN <= due) {
                idle_left = io.idle_step();
                continue;
            }
            // The system waits in whole milliseconds: wait for the whole
            // ones, sleep the last fraction.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
            if (left.count() < 1) {
                io.sleep_until(due);
            } else if (io.wait_event(event, static_cast<int>(left.count()))) {
                io.handle(event);
            }
        }
    }
}

}  // namespace desktop
