// The desktop frame loop with a fake clock and a scripted event source: each
// event reaches its handler the moment it arrives, between one frame and the
// next; a quit request still lets the events queued with it be handled.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop.hpp"
#include "players/fake_clock.hpp"
#include "test_support.hpp"

namespace {

// A loop whose clock only moves when it waits, sleeps or draws.
class ScriptedLoop {
public:
    struct Arrival {
        double at_ms;  // since the loop started
        SDL_Event event;
    };
    struct Seen {
        std::string what;  // "frame" or "event"
        double at_ms;
        double dt;  // frames: the dt handed over
    };

    std::deque<Arrival> arrivals;
    std::vector<Seen> seen;
    double frame_cost_ms = 2;         // how long update, draw and present take
    std::vector<double> slow_frames;  // frame numbers (from 1) that stall 300 ms

    void run(int frame_limit) {
        shell::running = true;
        desktop::LoopIo io;
        clock_.drive(io);
        io.wait_event = [this](SDL_Event& e, int timeout_ms) {
            const std::optional<double> next =
                arrivals.empty() ? std::nullopt : std::optional<double>(arrivals.front().at_ms);
            if (!clock_.wait(timeout_ms, next)) return false;
            e = arrivals.front().event;
            arrivals.pop_front();
            return true;
        };
        io.frame = [this](double dt) {
            seen.push_back({"frame", clock_.ms(), dt});
            ++frames_;
            clock_.advance(frame_cost_ms);
            for (double n : slow_frames)
                if (n == frames_) clock_.advance(300);
        };
        io.handle = [this](const SDL_Event& e) {
            seen.push_back({"event", clock_.ms(), 0});
            if (e.type == SDL_QUIT) shell::running = false;
        };
        desktop::run_loop(io, frame_limit);
    }

    std::vector<Seen> frames() const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.what == "frame") out.push_back(s);
        return out;
    }

private:
    players::FakeClock clock_;
    int frames_ = 0;
};

SDL_Event key(SDL_Scancode code) {
    return test_support::key_event(SDL_KEYDOWN, code);
}

TEST(LoopTest, AnEventIsHandledWhenItArrivesBeforeTheNextFrame) {
    struct Case {
        double arrives_ms;
        double handled_ms;
    };
    // Frames begin at 0 and 16.667 ms and take 2 ms each. An event that
    // arrives while a frame is drawn is handled as soon as it is presented.
    const Case cases[] = {{1, 2}, {3, 3}, {9.5, 9.5}, {15, 15}, {17.5, 18.667}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrives_ms);
        ScriptedLoop loop;
        loop.arrivals.push_back({c.arrives_ms, key(SDL_SCANCODE_A)});
        loop.run(3);
        ASSERT_EQ(loop.seen.size(), 4u);
        // Where the event stands among the frames, and when it was handled.
        std::size_t at = 0;
        while (loop.seen[at].what != "event") ++at;
        EXPECT_NEAR(loop.seen[at].at_ms, c.handled_ms, 1e-3);
        EXPECT_LT(loop.seen[at - 1].at_ms, c.arrives_ms);
        EXPECT_GT(loop.seen[at + 1].at_ms, loop.seen[at].at_ms);
    }
}

TEST(LoopTest, FramesStayPacedAtSixtyAndDtCountsWholeMilliseconds) {
    ScriptedLoop loop;
    loop.slow_frames = {4};
    loop.run(8);
    const auto frames = loop.frames();
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_DOUBLE_EQ(frames[0].dt, 0);  // counted from the pacer's creation
    for (std::size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const double interval = frames[i].at_ms - frames[i - 1].at_ms;
        // The dt is the whole milliseconds between the two pacing steps.
        const double whole = std::floor(frames[i].at_ms) - std::floor(frames[i - 1].at_ms);
        EXPECT_DOUBLE_EQ(frames[i].dt, whole / 1000);
        if (i == 4)
            EXPECT_NEAR(interval, 302, 1e-6);  // a stall is not waited on again
        else
            EXPECT_NEAR(interval, 16.667, 1e-3);  // no more than 60 per second
    }
}

TEST(LoopTest, AQuitMidWaitStillLetsTheQueuedEventsBeHandled) {
    ScriptedLoop loop;
    loop.arrivals.push_back({8, test_support::quit_event()});
    loop.arrivals.push_back({8, key(SDL_SCANCODE_S)});
    loop.arrivals.push_back({8, key(SDL_SCANCODE_D)});
    loop.arrivals.push_back({30, key(SDL_SCANCODE_A)});  // after the end: never seen
    loop.run(0);
    ASSERT_EQ(loop.seen.size(), 4u);
    EXPECT_EQ(loop.seen[0].what, "frame");
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(loop.seen[i].what, "event");
        EXPECT_DOUBLE_EQ(loop.seen[i].at_ms, 8);
    }
    EXPECT_EQ(loop.arrivals.size(), 1u);
}

}  // namespace

namespace {

// The player's way to a shorter or steadier sound output; anything else is
// refused with a line and the default kept.
TEST(AudioBufferTest, ChosenByTheEnvironmentFromThreeSizes) {
    struct Case {
        const char* asked;  // nullptr: unset
        int frames;
    };
    const Case cases[] = {{nullptr, 512}, {"", 512},    {"256", 256},  {"512", 512},
                          {"1024", 1024}, {"128", 512}, {"256 ", 512}, {"lots", 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        if (c.asked)
            setenv("ZUMBELO_AUDIO_BUFFER", c.asked, 1);
        else
            unsetenv("ZUMBELO_AUDIO_BUFFER");
        EXPECT_EQ(desktop::audio_buffer_frames(), c.frames);
    }
    unsetenv("ZUMBELO_AUDIO_BUFFER");
}

}  // namespace
