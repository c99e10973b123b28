/*
 * Pins down how animations advance, stop, reset and draw, using small one-colour frames made in
 * memory so that no game file is read. The timing tests feed chosen steps to check_state and read
 * back the frame index, the gathered time and the end flag. The Animator tests do the same through
 * a named selection, to show that time reaches the selected animation and leaves the other alone.
 * The drawing tests point base::screen at a surface of their own and compare single pixels.
 */
#include "world/animation.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/shell.hpp"

namespace {

using world::Animation;
using world::Animator;

// A one-colour frame of w x h pixels, made in memory.
Picture frame(int w, int h, Uint32 argb = 0xffff0000) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    // The deleter travels with the pointer, so the tests never free a frame by hand.
    return Picture(s, SurfaceDeleter());
}

std::vector<Picture> frames(int count) {
    std::vector<Picture> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(frame(4, 4));
    return pictures;
}

TEST(AnimationTest, FrameOrderAndTiming) {
    struct Case {
        const char* name;
        int frames;
        double length;  // seconds per pass
        bool loop;
        // dts and states are indexed together, so they need equal lengths; counts must match them
        // too unless it is empty.
        std::vector<double> dts;
        std::vector<int> states;     // after each call
        std::vector<double> counts;  // time_count after each call; empty: not checked
        // Counted from 0. The flag is expected to stay up from that call on, because nothing in
        // the loop clears it.
        int raises_end_at;           // the call that first raises the flag; -1 never
    };
    // Four frames over 1.2 s give 0.3 s each: 0.16 leaves frame 0 showing, 0.32 moves to frame 1
    // and the count restarts from 0. The looping cases expect no flag even when frame 3 wraps to
    // 0. The one-shot has 0.3 / 8 = 0.0375 s per frame, so each 0.04 moves one frame: call 6
    // reaches frame 7, and call 7, with no frame left, raises the flag.
    const Case cases[] = {
        {"steady, two calls per frame",
         4,
         1.2,
         true,
         {0.16, 0.16, 0.16, 0.16, 0.16, 0.16, 0.16, 0.16, 0.16, 0.16},
         {0, 1, 1, 2, 2, 3, 3, 0, 0, 1},
         {},
         -1},
        {"a whole second is one frame only",
         4,
         1.2,
         true,
         {1.0, 1.0, 1.0, 1.0, 1.0},
         {1, 2, 3, 0, 1},
         {0, 0, 0, 0, 0},
         -1},
        // 0.2 + 0.2 crosses 0.3; the 0.1 beyond it is dropped, not carried.
        {"overshoot dropped",
         4,
         1.2,
         true,
         {0.2, 0.2, 0.2, 0.2, 0.2, 0.2},
         {0, 1, 1, 2, 2, 3},
         {0.2, 0, 0.2, 0, 0.2, 0},
         -1},
        {"uneven",
         4,
         1.2,
         true,
         {0.29, 0.02, 0.5, 0.1, 0.25, 0.01},
         {0, 1, 2, 2, 3, 3},
         {0.29, 0, 0, 0.1, 0, 0.01},
         -1},
        {"one-shot stays on its last frame",
         8,
         0.3,
         false,
         {0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.01, 0.04},
         {1, 2, 3, 4, 5, 6, 7, 7, 7, 7},
         {},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation animation(frames(c.frames), c.length, 0, c.loop);
        EXPECT_DOUBLE_EQ(animation.middle_time, c.length / c.frames);
        for (std::size_t i = 0; i < c.dts.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            animation.check_state(c.dts[i]);
            EXPECT_EQ(animation.state, c.states[i]);
            if (!c.counts.empty()) {
                EXPECT_NEAR(animation.time_count, c.counts[i], 1e-9);
            }
            const bool raised = c.raises_end_at >= 0 && static_cast<int>(i) >= c.raises_end_at;
            EXPECT_EQ(animation.end_of_animation, raised);
        }
    }
}

// Reaching the last frame is not what raises the flag; a full frame time spent on it is. With
// 0.0375 s per frame, 0.02 after the clearing is too short, and the second 0.02 makes 0.04 and
// raises it again.
TEST(AnimationTest, OneShotRaisesAgainEveryFrameTimeUntilReset) {
    Animation push(frames(8), 0.3, 0, false);
    for (int i = 0; i < 8; ++i) push.check_state(0.04);
    ASSERT_TRUE(push.end_of_animation);
    push.end_of_animation = false;  // the aura clears it by hand
    push.check_state(0.02);
    EXPECT_FALSE(push.end_of_animation);
    push.check_state(0.02);
    EXPECT_TRUE(push.end_of_animation);
    EXPECT_EQ(push.state, 7);
}

TEST(AnimationTest, ChangeStateSetsOrStepsAndClearsTheFlag) {
    struct Case {
        const char* name;
        int start;
        // An optional keeps index 0 apart from "none given"; a plain truth test on the number
        // would step from 3 instead of going to 0.
        std::optional<int> specific;
        int expected;
    };
    const Case cases[] = {
        {"zero is a real index", 3, 0, 0},
        {"absent steps on", 0, std::nullopt, 1},
        {"a given index", 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation animation(frames(4), 1.2);
        animation.state = c.start;
        animation.time_count = 0.17;
        animation.end_of_animation = true;
        animation.change_state(c.specific);
        EXPECT_EQ(animation.state, c.expected);
        EXPECT_FALSE(animation.end_of_animation);
        EXPECT_DOUBLE_EQ(animation.time_count, 0.17);
    }
}

TEST(AnimationTest, EmptyFrameSetIsRefused) {
    EXPECT_THROW(Animation({}, 1.0), std::invalid_argument);
}

class AnimatorTest : public ::testing::Test {
protected:
    // The third argument is the frame reset_state returns to, not the one the animation starts on.
    // Dividing 1.2 by 4 is exact in binary, so a step of 0.3 equals the frame time, and the tests
    // rely on equality being enough to advance.
    Animator walker{
        {{"DOWN_RIGHT", Animation(frames(4), 1.2)}, {"DOWN_LEFT", Animation(frames(4), 1.2, 1)}},
        "DOWN_RIGHT"};
};

TEST_F(AnimatorTest, SwitchingKeepsEachAnimationsOwnFrame) {
    EXPECT_EQ(walker.selected_animation, "DOWN_RIGHT");
    walker.check_state(0.3);
    walker.check_state(0.3);
    ASSERT_EQ(walker.selected().state, 2);

    walker.change_animation("DOWN_LEFT");
    EXPECT_EQ(walker.selected().state, 0);  // not started by the switch
    walker.check_state(0.3);
    EXPECT_EQ(walker.selected().state, 1);
    EXPECT_EQ(walker.animation("DOWN_RIGHT").state, 2);  // the other stands still

    walker.change_animation("DOWN_RIGHT");
    EXPECT_EQ(walker.selected().state, 2);
    walker.check_state(0.3);
    EXPECT_EQ(walker.selected().state, 3);
    EXPECT_EQ(walker.animation("DOWN_LEFT").state, 1);
}

TEST_F(AnimatorTest, ResetStateGoesToTheIdleFrameAndKeepsTheTime) {
    walker.change_animation("DOWN_LEFT");  // its idle frame is 1
    for (int i = 0; i < 3; ++i) walker.check_state(0.3);
    walker.check_state(0.2);
    ASSERT_EQ(walker.selected().state, 3);
    // Raised by hand so that the reset has a flag to clear.
    walker.selected().end_of_animation = true;

    walker.reset_state();
    EXPECT_EQ(walker.selected().state, 1);
    EXPECT_FALSE(walker.selected().end_of_animation);
    EXPECT_DOUBLE_EQ(walker.selected().time_count, 0.2);
    // The time already gathered counts towards the next change.
    walker.check_state(0.09);
    // 0.2 + 0.09 = 0.29 is still short of 0.3; the next 0.02 makes 0.31 and moves on from the idle
    // frame.
    EXPECT_EQ(walker.selected().state, 1);
    walker.check_state(0.02);
    EXPECT_EQ(walker.selected().state, 2);
}

TEST(AnimatorLookupTest, UnknownNameThrows) {
    Animator animator({{"LEFT", Animation(frames(1), 0.1)}}, "LEFT");
    EXPECT_THROW(animator.animation("RIGHT"), std::out_of_range);
}

// Draws onto a black 200 x 200 screen.
class AnimationDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(canvas.get(), nullptr, 0xff000000);
        base::screen = canvas.get();
    }
    // base::screen merely borrows the canvas, so it is cleared before the fixture, and the surface
    // with it, is destroyed.
    void TearDown() override { base::screen = nullptr; }

    Uint32 pixel(int x, int y) const {
        // The pitch is in bytes and may exceed the row's pixels, so it is divided by the 4 bytes
        // of a pixel. Coordinates are not checked; callers stay within 0 to 199.
        return static_cast<const Uint32*>(canvas->pixels)[y * canvas->pitch / 4 + x];
    }

    SurfacePtr canvas;
};

TEST_F(AnimationDrawTest, PlacesTheFrameTruncatedTowardZero) {
    struct Case {
        const char* name;
        bool centred;
        double x, y;
        int left, top;  // expected pixel of the top-left corner
    };
    // The odd size gives halves to truncate: 100 - 32.5 = 67.5 becomes 67, and 100 - 20.5 = 79.5
    // becomes 79. Rounding down would put -0.5 at -1 instead of 0.
    const Case cases[] = {
        {"centred 65 x 41 at (100, 100)", true, 100, 100, 67, 79},
        {"top-left fractions", false, 10.9, 20.9, 10, 20},
        {"just below zero is pixel zero", false, -0.5, -0.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous case's red, which would otherwise spoil the black checks.
        SDL_FillRect(canvas.get(), nullptr, 0xff000000);
        Animation animation({frame(65, 41)}, 1.0);
        if (c.centred)
            animation.to_screen_center(c.x, c.y);
        else
            animation.to_screen(c.x, c.y);
        const Uint32 red = 0xffff0000, black = 0xff000000;
        EXPECT_EQ(pixel(c.left, c.top), red);
        EXPECT_EQ(pixel(c.left + 64, c.top + 40), red);
        EXPECT_EQ(pixel(c.left + 65, c.top + 40), black);
        EXPECT_EQ(pixel(c.left + 64, c.top + 41), black);
        // A frame at the edge has no neighbour there, and reading pixel -1 would leave the row.
        if (c.left > 0) {
            EXPECT_EQ(pixel(c.left - 1, c.top), black);
        }
        if (c.top > 0) {
            EXPECT_EQ(pixel(c.left, c.top - 1), black);
        }
    }
}

TEST_F(AnimationDrawTest, DrawsTheCurrentFrameCentredByItsOwnSize) {
    Animation animation({frame(10, 10, 0xff00ff00), frame(20, 20, 0xff0000ff)}, 1.0);
    animation.change_state(1);
    animation.to_screen_center(100, 100);
    // The 20-pixel frame starts at 100 - 10 = 90; centring by the first frame's 10 pixels would
    // start it at 95 and leave this pixel black.
    EXPECT_EQ(pixel(90, 90), 0xff0000ffu);
    EXPECT_EQ(pixel(89, 90), 0xff000000u);
}

}  // namespace
