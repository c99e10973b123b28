/*
 * Checks the rules by which creatures follow, leave, win or lose, and the clock, the waves and the
 * aura around Zindi. The world, the shell and the score are globals: a test puts values into them,
 * runs one or more steps and reads the globals back. The fixtures therefore begin with a program
 * reset and clean up afterwards, and table tests restore by hand whatever an earlier case changed.
 * Limits are tested from both sides, so a changed comparison fails a named case.
 */
#include "world/swarm.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"
#include "ui/menu.hpp"
#include "world/aura.hpp"

namespace {

// The world's step as the shell runs it: a game that should end starts the
// curtain.
void check_game_progress(double dt) {
    if (world::check_game_progress(dt)) shell::down_curtain();
}

using world::Animation;
using world::Animator;
using world::Munchbug;
using world::Zindi;

constexpr double FRAME = 1.0 / 60;  // seconds

Picture frame(int w, int h, Uint32 argb = 0xffffffff) {
    // The surface is ARGB8888 so that argb can go to SDL_FillRect as a raw pixel value, with no
    // mapping. The Picture takes over the surface and frees it through SurfaceDeleter.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return Picture(s, SurfaceDeleter());
}

Animation four_frames(int w, int h, double length) {
    return Animation({frame(w, h), frame(w, h), frame(w, h), frame(w, h)}, length);
}

// Zindi with 64 x 100 frames, so her centre is (x + 32, y + 50).
std::unique_ptr<Zindi> zindi_with_centre(Point centre) {
    std::vector<std::pair<std::string, Animation>> walks;
    for (const char* name : {"DOWN_LEFT", "DOWN_RIGHT", "UP_LEFT", "UP_RIGHT"})
        walks.emplace_back(name, four_frames(64, 100, 1.2));
    // The position is the top-left corner, so half a frame is taken off: a centre of (500, 600)
    // gives (468, 550).
    return std::make_unique<Zindi>(Animator(std::move(walks), "DOWN_RIGHT"), 60, centre.x - 32,
                                   centre.y - 50, std::array<int, 2>{1, -1});
}

// The creature is built at its home and only then moved to its place, so first_position still
// holds the home while x and y hold the place.
Munchbug munchbug_at(Point at, Point home = {100, 100}, int speed = 50) {
    Munchbug bug(Animator({{"LEFT", four_frames(40, 30, 0.1)}, {"RIGHT", four_frames(40, 30, 0.1)}},
                          "RIGHT"),
                 speed, home.x, home.y, {-1, 0});
    bug.x = at.x;
    bug.y = at.y;
    return bug;
}

// A game in progress with Zindi's centre at (500, 600), no creatures, the
// clock at 100 and the curtain at rest.
class SwarmTest : public ::testing::Test {
protected:
    // The reset comes first because it would undo the values below. The list must exist, even if
    // empty, before swarm() may be used.
    void SetUp() override {
        shell::reset_program();
        shell::game_state = "Game";
        world::zindi = zindi_with_centre({500, 600});
        world::munchbugs.emplace();
        world::time_left = 100;
        notefall::score = 100;
    }
    void TearDown() override {
        shell::reset_program();
        notefall::score = 0;
    }
    // Valid only while the world has a list; after the win screen has come there is none to refer
    // to.
    std::vector<Munchbug>& swarm() { return *world::munchbugs; }
};

TEST_F(SwarmTest, EachCreatureChoosesItsGoal) {
    // The values index the goals array in the loop below, so both must keep the same order.
    enum Goal { HOME, ZINDI, DOWN };
    struct Case {
        const char* name;
        Point at;  // top-left corner; Zindi's centre is (500, 600)
        double score;
        Goal goal;
    };
    // Distance runs from the creature's top-left corner to Zindi's centre: (650, 400) is 150
    // across and 200 up, exactly 250, and no longer follows, while 400.1 falls just short of 250
    // and does. Following needs a score above 50; leaving below 700 comes before both tests.
    const Case cases[] = {
        {"exactly at 700 is not leaving", {520, 700}, 100, ZINDI},
        {"below 700 leaves", {520, 700.1}, 100, DOWN},
        {"leaving goes on without music", {520, 700.1}, 0, DOWN},
        {"exactly 250 from her centre", {650, 400}, 100, HOME},
        {"just inside 250", {650, 400.1}, 100, ZINDI},
        {"score exactly 50", {520, 650}, 50, HOME},
        {"score above 50", {520, 650}, 50.001, ZINDI},
        {"far away", {100, 150}, 100, HOME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notefall::score = c.score;
        swarm() = {munchbug_at(c.at)};
        // A twin is moved straight to the expected goal for the same time, so the test checks the
        // choice of goal without repeating the arithmetic of a move.
        Munchbug expected = munchbug_at(c.at);
        const Point goals[] = {expected.first_position, {500, 600}, {c.at.x, c.at.y + 100}};
        expected.move(goals[c.goal], FRAME);

        world::munchbug_behaviour(FRAME);
        ASSERT_EQ(swarm().size(), 1u);
        EXPECT_DOUBLE_EQ(swarm()[0].x, expected.x);
        EXPECT_DOUBLE_EQ(swarm()[0].y, expected.y);
    }
}

TEST_F(SwarmTest, RemovesOnlyBeyond820AfterEveryCreatureHasStepped) {
    // The homes 1 to 4 serve as labels to tell who is left. The creature at exactly 820 stays
    // though its own step takes it past the limit, so the place before the step decides. The two
    // that go are not neighbours, which shows that removing one does not skip the next.
    swarm() = {munchbug_at({300, 820.5}, {1, 1}), munchbug_at({300, 820}, {2, 2}),
               munchbug_at({300, 830}, {3, 3}), munchbug_at({300, 300}, {4, 4})};
    world::munchbug_behaviour(FRAME);
    ASSERT_EQ(swarm().size(), 2u);
    EXPECT_EQ(swarm()[0].first_position.x, 2);
    EXPECT_GT(swarm()[0].y, 820);  // took its leaving step
    EXPECT_EQ(swarm()[1].first_position.x, 4);
    EXPECT_LT(swarm()[1].y, 300);  // flew towards its home
}

TEST_F(SwarmTest, FollowersTurnHomeWhenTheMusicFades) {
    swarm() = {munchbug_at({520, 650}, {900, 650})};  // home to the right, Zindi to the left
    double x = swarm()[0].x;
    world::munchbug_behaviour(FRAME);
    EXPECT_LT(swarm()[0].x, x);
    // Read again so that the second comparison starts from where the first step left the creature.
    x = swarm()[0].x;
    notefall::score = 50;
    world::munchbug_behaviour(FRAME);
    EXPECT_GT(swarm()[0].x, x);
}

TEST_F(SwarmTest, TimeUpEndsTheGameUnlessEveryCreatureIsBeingLedOut) {
    // Zindi's top-left corner is (468, 550); both tests measure from it.
    struct Case {
        const char* name;
        std::vector<Point> creatures;
        bool curtain;
    };
    // Being led out means y above 600 and less than 250 from Zindi's corner. (618, 750) is 150 and
    // 200 from (468, 550), exactly 250, so it ends the game; from her centre it would be only
    // about 191, so this case also tells the two measuring points apart.
    const Case cases[] = {
        {"all near and low", {{480, 610}, {600, 700}, {300, 700}}, false},
        {"one exactly at y 600", {{480, 610}, {480, 600}}, true},
        {"one exactly 250 away", {{480, 610}, {618, 750}}, true},
        {"one far away", {{100, 150}, {480, 610}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A curtain set going by one case must not count as the result of the next.
        shell::init_shell();
        swarm().clear();
        for (Point at : c.creatures) swarm().push_back(munchbug_at(at));
        world::time_left = -0.004;
        check_game_progress(FRAME);
        EXPECT_EQ(shell::curtain_direction, c.curtain ? -1 : 0);
        EXPECT_DOUBLE_EQ(world::time_left, -0.004);  // the clock has stopped
        EXPECT_FALSE(world::is_win);
    }
}

TEST_F(SwarmTest, AnEmptyListWins) {
    struct Case {
        const char* name;
        double time_left;
        int curtain_before;  // -1: already closing after a loss or Escape
    };
    // The list stays empty from SetUp on. All three clocks are below 60, where no wave comes to
    // fill it.
    const Case cases[] = {
        {"while the clock runs", 50, 0},
        {"after time is up", -0.01, 0},
        {"while the curtain closes", 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::init_shell();
        shell::curtain_direction = c.curtain_before;
        // The case before has left this true, which would hide a win that was not noticed.
        world::is_win = false;
        world::time_left = c.time_left;
        check_game_progress(FRAME);
        EXPECT_TRUE(world::is_win);
        EXPECT_EQ(shell::curtain_direction, -1);
    }
}

// Through the real frame: a game lost by time whose last creature leaves
// while the curtain closes still ends on the win screen.
TEST_F(SwarmTest, LastCreatureLeavingUnderTheClosingCurtainWins) {
    ui::init_menu();
    world::time_left = 0;
    swarm() = {munchbug_at({480, 610}), munchbug_at({100, 150})};
    shell::update(FRAME);
    ASSERT_EQ(shell::curtain_direction, -1);
    ASSERT_FALSE(world::is_win);

    // At y 815 the creature is already leaving and needs only a few pixels to pass 820, which
    // empties the list while the curtain moves.
    swarm() = {munchbug_at({300, 815})};
    // The bound of 600 frames, ten seconds, makes a curtain that never finishes fail the test
    // instead of hanging it.
    for (int i = 0; i < 600 && shell::game_state == "Game"; ++i) shell::update(FRAME);
    EXPECT_EQ(shell::game_state, "Win");
    EXPECT_FALSE(world::zindi);
    EXPECT_FALSE(world::munchbugs);
}

// The clock and the waves; waves build creatures from the generated pictures.
TEST_F(SwarmTest, ClockAndWaves) {
    struct Case {
        const char* name;
        double start;
        double dt;
        bool wave;
    };
    // A wave is due when the clock before the step, cut to whole seconds, is 140, 120, 100, 80 or
    // 60, and is still above 60. So 141.005 brings none though the step ends at about 140.988, and
    // 60.5 does but 60.0 does not. A long frame from 141.5 to 139.9 jumps over the whole second
    // 140, and its wave is lost.
    const Case cases[] = {
        {"141.005: not yet", 141.005, FRAME, false},
        {"140.99", 140.99, FRAME, true},
        {"120.2", 120.2, FRAME, true},
        {"100.9", 100.9, FRAME, true},
        {"80.0", 80.0, FRAME, true},
        {"60.5: the last", 60.5, FRAME, true},
        {"exactly 60", 60.0, FRAME, false},
        {"below 60", 40.5, FRAME, false},
        {"121", 121.0, FRAME, false},
        {"long frame over 140", 141.5, 1.6, false},
        {"just below 140", 139.9, FRAME, false},
    };
    swarm() = {munchbug_at({100, 150})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the ten creatures of an earlier wave. One must remain, since an empty list would
        // win the game.
        swarm().resize(1, munchbug_at({100, 150}));
        world::time_left = c.start;
        check_game_progress(c.dt);
        EXPECT_EQ(swarm().size(), c.wave ? 11u : 1u);
        // A wave takes one more second off the clock, which carries it out of the due second so
        // that the wave cannot come again: 140.99 becomes about 139.97.
        EXPECT_NEAR(world::time_left, c.start - c.dt - (c.wave ? 1 : 0), 1e-9);
    }
}

TEST_F(SwarmTest, ClockShows140ForOneFrame) {
    swarm() = {munchbug_at({100, 150})};
    world::time_left = 141.005;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        check_game_progress(FRAME);
        shown.push_back(static_cast<int>(world::time_left));
    }
    // The first step leaves about 140.988. The second brings the wave and its extra second,
    // leaving about 139.972, so 140 is seen once and only one wave arrives.
    EXPECT_EQ(shown, (std::vector<int>{140, 139, 139, 139}));
    EXPECT_EQ(swarm().size(), 11u);
}

TEST_F(SwarmTest, AWaveDueAfterAWinStillComesAndTheGameStaysWon) {
    // The list is empty when the step begins and a wave is due in the same step. The win must be
    // noticed although ten creatures are there at the end, and the next step, with a filled list,
    // must not take it back.
    world::time_left = 80.5;
    check_game_progress(FRAME);
    EXPECT_TRUE(world::is_win);
    EXPECT_EQ(shell::curtain_direction, -1);
    EXPECT_EQ(swarm().size(), 10u);
    check_game_progress(FRAME);
    EXPECT_TRUE(world::is_win);
}

// A seeded game is replayed exactly: every creature it makes, the first ten
// and the waves', has the same home and speed.
TEST_F(SwarmTest, GamesFromOneSeedMakeTheSameCreatures) {
    struct Made {
        Point home;
        int speed;
        bool operator==(const Made& o) const {
            return home.x == o.home.x && home.y == o.home.y && speed == o.speed;
        }
    };
    // A game's first 30 s: the first ten creatures and two waves, the music
    // silent so that every creature stays.
    auto play = [this](const std::function<void()>& begin) {
        // The start function runs before the values below are set, since a reset of the world
        // would overwrite them, and before the first creature is made, since that already draws
        // random numbers.
        begin();
        world::zindi = zindi_with_centre({500, 600});
        world::munchbugs = world::set_munchbugs(10);
        world::time_left = 146;
        notefall::score = 0;
        // Going from 146 to 116 passes the waves at 140 and 120, so 10 + 2 * 10 = 30 creatures are
        // made.
        while (world::time_left > 116) {
            world::munchbug_behaviour(FRAME);
            check_game_progress(FRAME);
        }
        std::vector<Made> made;
        for (const Munchbug& bug : swarm()) made.push_back({bug.first_position, bug.speed});
        return made;
    };
    // Returns a function that seeds when called, so that each game is seeded as it starts and not
    // when the table is built.
    auto seed = [](std::uint32_t s) { return [s] { world::seed_random_int(s); }; };
    struct Case {
        const char* name;
        std::function<void()> first, second;
        bool same;
    };
    const Case cases[] = {
        {"the same seed", seed(7), seed(7), true},
        {"the world's reset before each", world::init_world, world::init_world, true},
        {"another seed", seed(7), seed(8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Made> first = play(c.first);
        const std::vector<Made> second = play(c.second);
        ASSERT_EQ(first.size(), 30u);
        ASSERT_EQ(second.size(), 30u);
        EXPECT_EQ(first == second, c.same);
    }
}

// The aura with one-colour frames whose red value names the animation and
// frame: 0x10 + i for vignette, 0x40 + i for push, 0x80 + i for shrink.
class AuraTest : public SwarmTest {
protected:
    void SetUp() override {
        SwarmTest::SetUp();
        world::zindi = zindi_with_centre({100, 100});
        world::vignette = aura(0x10, 0.46, true);
        world::vignette_push = aura(0x40, 0.3, false);
        world::vignette_shrink = aura(0x80, 0.3, false);
        canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888));
        // A plain pointer to a surface the fixture owns; TearDown clears it before the canvas is
        // freed.
        base::screen = canvas.get();
        notefall::score = 0;
    }
    void TearDown() override {
        base::screen = nullptr;
        world::vignette.reset();
        world::vignette_push.reset();
        world::vignette_shrink.reset();
        SwarmTest::TearDown();
    }

    static std::unique_ptr<Animation> aura(Uint32 red, double length, bool loop) {
        std::vector<Picture> frames;
        // The shift puts the number into the red byte of ARGB8888: red 0x40 and i 3 give
        // 0xff430000.
        for (Uint32 i = 0; i < 8; ++i) frames.push_back(frame(8, 8, 0xff000000 | (red + i) << 16));
        return std::make_unique<Animation>(std::move(frames), length, 0, loop);
    }

    // One frame of a game: the aura step, then the drawing. Returns what shows.
    std::string frame_shows() {
        world::aura_step(FRAME);
        SDL_FillRect(canvas.get(), nullptr, 0xff000000);
        world::vignette_check();
        // Reads the pixel at (100, 100), Zindi's centre. The canvas was just filled with black, so
        // red 0 means that nothing was drawn there. The index takes rows to be 200 pixels long,
        // without padding.
        const Uint32 red =
            (static_cast<const Uint32*>(canvas->pixels)[100 * 200 + 100] >> 16) & 0xff;
        if (red == 0) return "nothing";
        // Tested from the highest range down; the low four bits are the frame, so 0x43 reads as
        // "push 3".
        const char* name = red >= 0x80 ? "shrink" : red >= 0x40 ? "push" : "vignette";
        return std::string(name) + " " + std::to_string(red & 0x0f);
    }

    SurfacePtr canvas;
};

TEST_F(AuraTest, VisibleCourseAsTheScoreCrosses50) {
    struct Step {
        double score;
        int frames;
        std::string shows;  // after the last of those frames; a bare name for any frame
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // At 1/60 s a push or shrink frame lasts 3 frames (24 for all 8 and the
    // end), a vignette frame 4 frames.
    const std::vector<Step> pushed = {{0, 1, "nothing"},
                                      {100, 1, "push 0"},
                                      {100, 2, "push 1"},
                                      {100, 20, "push 7"},
                                      {100, 1, "vignette 6"}};
    // Works on a copy, so every case that needs a finished push plays it from the beginning.
    auto after_push = [&](std::vector<Step> more) {
        std::vector<Step> steps = pushed;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // The vignette's loop advances on every step, seen or not: the opening has 1 + 1 + 2 + 20 + 1
    // = 25 steps, and 25 / 4 gives frame 6. Ten steps of fade and one more make 36, which is 4
    // past a round of 32, so frame 1. The shrink stands still while the score is high, and it
    // follows only a push that has finished. At exactly 50 the drawing still shows the loop while
    // the fade runs its 24 steps unseen.
    const Case cases[] = {
        {"push, loop, shrink, nothing", after_push({{100, 4, "vignette 7"},
                                                    {40, 1, "shrink 0"},
                                                    {40, 22, "shrink 7"},
                                                    {40, 1, "nothing"},
                                                    {40, 30, "nothing"}})},
        {"falling before the push has finished", {{100, 10, "push 3"}, {40, 1, "nothing"}}},
        {"rising again during the fade keeps the shrink's frame",
         after_push({{40, 10, "shrink 3"}, {100, 1, "vignette 1"}, {40, 1, "shrink 3"}})},
        {"score 0 hides at once", after_push({{40, 4, "shrink 1"}, {0, 1, "nothing"}})},
        {"exactly 50: loop shown, fade unseen, then the push stands still",
         after_push(
             {{50, 1, "vignette 6"}, {50, 22, "vignette"}, {50, 1, "push 0"}, {50, 10, "push 0"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its frames from a fresh aura, so the world is reset first and Zindi
        // placed after it.
        world::init_world();
        world::zindi = zindi_with_centre({100, 100});
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = c.steps[i];
            notefall::score = step.score;
            std::string shows;
            for (int f = 0; f < step.frames; ++f) shows = frame_shows();
            // "nothing" has no space either; then find returns npos, substr keeps the whole word,
            // and the comparison still holds.
            if (step.shows.find(' ') == std::string::npos)
                EXPECT_EQ(shows.substr(0, shows.find(' ')), step.shows);
            else
                EXPECT_EQ(shows, step.shows);
        }
    }
}

}  // namespace
