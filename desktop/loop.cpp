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

LoopIo system_loop_io() {
    LoopIo io;
    io.sleep_until = [](Clock::time_point t) { std::this_thread::sleep_until(t); };
    io.wait_event = [](SDL_Event& e, int timeout_ms) {
        return (timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) : SDL_PollEvent(&e)) == 1;
    };
    return io;
}

LoopIo game_loop_io(const shell::GameFrame& game, LoopIo io) {
    io.frame = [&game](double dt) { game.frame(dt); };
    io.handle = [&game](const SDL_Event& event) { game.event(event); };
    return io;
}

FrameLoop::FrameLoop(LoopIo& io)
    : io_(io), pacer_(io.now), idle_left_(static_cast<bool>(io.idle_step)) {}

bool FrameLoop::run(int frame_limit, const std::function<void(int)>& after_frame) {
    for (int run_frames = 0; frame_limit <= 0 || run_frames < frame_limit; ++run_frames) {
        if (frames_ > 0 && !wait_for_next_frame()) return false;
        io_.frame(pacer_.step());
        ++frames_;
        if (after_frame) after_frame(frames_);
    }
    // The last frame's events already queued, as after any frame.
    SDL_Event event;
    while (io_.wait_event(event, 0)) io_.handle(event);
    return shell::running;
}

bool FrameLoop::wait_for_next_frame() {
    // Until the next frame is due, each event goes to its handler as it
    // arrives, so a key's note starts now rather than after the frame.
    const Clock::time_point due = pacer_.due();
    SDL_Event event;
    for (;;) {
        // Everything queued first; after a quit request nothing else.
        while (io_.wait_event(event, 0)) io_.handle(event);
        if (!shell::running) return false;
        const Clock::time_point now = io_.now();
        if (now >= due) return true;
        if (idle_left_ && now + IDLE_MARGIN <= due) {
            idle_left_ = io_.idle_step();
            continue;
        }
        // The system waits in whole milliseconds: wait for the whole ones,
        // sleep the last fraction.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
        if (left.count() < 1) {
            io_.sleep_until(due);
        } else if (io_.wait_event(event, static_cast<int>(left.count()))) {
            io_.handle(event);
        }
    }
}

void run_loop(LoopIo& io, int frame_limit, const std::function<void(int)>& after_frame) {
    FrameLoop(io).run(frame_limit, after_frame);
}

}  // namespace desktop
