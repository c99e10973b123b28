// The browser calls the game at its display's refresh rate; the game still
// steps at most 60 times a second, with dt in whole milliseconds.
#include "shell/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FramePacerTest, AtMostSixtyStepsASecondAtEveryRefreshRate) {
    struct Case {
        double hz;
        int min_steps, max_steps;  // in 10 s, the first at once
    };
    const Case cases[] = {{30, 300, 300},  {60, 599, 601},  {75, 595, 601},
                          {120, 599, 601}, {144, 595, 601}, {240, 595, 601}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        shell::FramePacer pacer(1000);
        int steps = 0;
        double seconds = 0;
        for (double t = 1000; t < 11000; t += 1000 / c.hz) {
            double dt = -1;
            if (!pacer.due(t, dt)) continue;
            ++steps;
            seconds += dt;
            EXPECT_EQ(dt * 1000, std::round(dt * 1000)) << "whole ms";
        }
        EXPECT_GE(steps, c.min_steps);
        EXPECT_LE(steps, c.max_steps);
        EXPECT_NEAR(seconds, 10, 0.05) << "the game's time keeps up with the clock";
    }
}

TEST(FramePacerTest, AfterAHiddenPageItStepsAtOnceWithoutCatchingUp) {
    shell::FramePacer pacer(0);
    double dt = 0;
    for (double t = 16.7; t < 1000; t += 16.7) pacer.due(t, dt);
    // No animation frames for 30 s, then 60 Hz again.
    ASSERT_TRUE(pacer.due(31000, dt));
    EXPECT_NEAR(dt, 30.0, 0.02) << "one long dt, which the frame step cuts to 0.1 s";
    int steps = 0;
    for (double t = 31016.7; t < 32000; t += 16.7) steps += pacer.due(t, dt);
    EXPECT_GE(steps, 57);
    EXPECT_LE(steps, 59);
}

}  // namespace
