// The rhythm engine's state: start values, note lines, stacking and resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/startup.hpp"
#include "world/characters.hpp"

namespace {

class NotefallState : public ::testing::Test {
protected:
    // The engine's variables are global, so each test begins by putting the program back to its
    // start.
    void SetUp() override { shell::reset_program(); }
};

TEST_F(NotefallState, InitRestoresEveryStartValue) {
    notefall::bar_y = 400;
    notefall::init_x = 300;
    notefall::init_y = 400;
    notefall::score = 77;
    notefall::easy_add = 10;
    notefall::one_key_mode = true;
    notefall::waiting = 3;
    notefall::playing_bars = 4;
    notefall::played_bars = 3;
    notefall::reprise = false;
    // Built before playing_note is set, because building puts playing_note back to 0. It also
    // fills melody and note_lines and turns playing_now on, which gives the reset something to
    // clear.
    notefall::create_notefall(1);
    notefall::playing_note = 5;
    notefall::playing_time = 0.2;
    // A rigged source that returns the low bound. If init_notefall left it in place, the hundred
    // draws below would all be 0 and varied would stay false.
    notefall::random_int = [](int lo, int) { return lo; };

    notefall::init_notefall();

    EXPECT_EQ(notefall::bar_x, 10);
    EXPECT_EQ(notefall::bar_y, 700);
    EXPECT_EQ(notefall::bar_w, 90);
    EXPECT_EQ(notefall::bar_h, 20);
    EXPECT_EQ(notefall::init_x, -5);
    EXPECT_EQ(notefall::init_y, 705.0);
    EXPECT_EQ(notefall::score, 0);
    EXPECT_EQ(notefall::easy_add, 0);
    EXPECT_FALSE(notefall::one_key_mode);
    EXPECT_EQ(notefall::waiting, 0);
    EXPECT_EQ(notefall::playing_bars, 0);
    EXPECT_EQ(notefall::played_bars, 0);
    EXPECT_TRUE(notefall::reprise);
    EXPECT_FALSE(notefall::playing_now);
    EXPECT_EQ(notefall::playing_note, 0);
    EXPECT_TRUE(notefall::melody.empty());
    EXPECT_TRUE(notefall::note_lines.empty());
    EXPECT_EQ(notefall::playing_time, 0);
    // The default source is back: draws stay within their range and vary.
    bool varied = false;
    for (int i = 0; i < 100; ++i) {
        const int drawn = notefall::random_int(0, 2);
        ASSERT_GE(drawn, 0);
        ASSERT_LE(drawn, 2);
        varied = varied || drawn != 0;
    }
    EXPECT_TRUE(varied);
}

// Lines are stacked upwards from the init_y of the moment they are built,
// without gaps; rests take their share of the stack at position 0.
TEST_F(NotefallState, NoteLinesStackFromInitYOfTheMoment) {
    notefall::melody = {{"d4", 4, "Left"}, {"pause", 8, "None"}, {"c5", 16, "Right"}};
    notefall::init_y = 400;
    notefall::note_lines_extend();

    struct Expected {
        int position;
        double height;
        double y;
    };
    // Heights follow the values: 4 gives 60 pixels, 8 gives 30 and 16 gives 15. Each line starts
    // where the one before it ends, so y runs 400, then 400 - 60 = 340, then 340 - 30 = 310.
    const Expected expected[] = {{1, 60, 400}, {0, 30, 340}, {3, 15, 310}};
    ASSERT_EQ(notefall::note_lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const notefall::NoteLine& line = notefall::note_lines[i];
        EXPECT_EQ(line.position, expected[i].position);
        EXPECT_NEAR(line.height, expected[i].height, 1e-9);
        EXPECT_NEAR(line.y, expected[i].y, 1e-9);
        EXPECT_FALSE(line.pressed);
        EXPECT_FALSE(line.failed);
    }

    // Moving init_y leaves existing lines alone; a second build appends from
    // the new value.
    notefall::init_y = 705;
    notefall::note_lines_extend();
    ASSERT_EQ(notefall::note_lines.size(), 6u);
    EXPECT_NEAR(notefall::note_lines[0].y, 400, 1e-9);
    EXPECT_NEAR(notefall::note_lines[3].y, 705, 1e-9);
    // 705 - 60 - 30 = 615, counted from the new init_y and not on from the top of the first stack.
    EXPECT_NEAR(notefall::note_lines[5].y, 615, 1e-9);
}

// In 0.1 s a line travels 13 pixels. A free line spends them on y, 100 to 113; a held one on its
// height, 60 to 47. Height 0 still counts as held and goes to -13; below 0 the line falls again
// although pressed is still set.
TEST_F(NotefallState, Falling) {
    struct Case {
        const char* name;
        bool pressed;
        double height;
        double y_after;  // from y 100 after 0.1 s
        double height_after;
    };
    const Case cases[] = {
        {"free line falls 130 px/s", false, 60, 113, 60},
        {"held line keeps its bottom edge and shrinks", true, 60, 100, 47},
        {"held line of height 0 shrinks once more", true, 0, 100, -13},
        {"held line below height 0 falls", true, -1, 113, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notefall::NoteLine line(1, 1, 0);
        line.y = 100;
        line.height = c.height;
        line.pressed = c.pressed;
        line.falling(0.1);
        EXPECT_NEAR(line.y, c.y_after, 1e-9);
        EXPECT_NEAR(line.height, c.height_after, 1e-9);
    }
}

TEST_F(NotefallState, BoxFollowsInitXAndLane) {
    notefall::NoteLine line(3, notefall::bar / 8, 0);
    // Changed after the line was made, so an x of 200 + 90 = 290 shows that the box reads init_x
    // at the time of the call.
    notefall::init_x = 200;
    const auto box = line.get_box_params();
    EXPECT_EQ(box.point.x, 200 + 3 * 30);
    EXPECT_EQ(box.point.y, 705);
    // Lanes are 30 pixels apart and a box is 25 wide, which leaves a gap of 5.
    EXPECT_EQ(box.size.x, 25);
    EXPECT_NEAR(box.size.y, 30, 1e-9);
    EXPECT_EQ(box.position, 3);
    EXPECT_FALSE(box.failed);
}

TEST_F(NotefallState, OneKeyModeMovesLinesToTheMiddleForGood) {
    notefall::NoteLine line(1, notefall::bar / 4, 0);
    notefall::NoteLine rest(0, notefall::bar / 8, 0);
    notefall::one_key_mode = true;
    // Asking for the box is itself what moves the line: the call writes 2 into position. Switching
    // the mode off later does not bring lane 1 back, so x becomes -5 + 60 = 55.
    EXPECT_EQ(line.get_box_params().position, 2);
    EXPECT_EQ(line.position, 2);
    EXPECT_EQ(rest.get_box_params().position, 2);

    notefall::one_key_mode = false;
    const auto box = line.get_box_params();
    EXPECT_EQ(box.position, 2);
    EXPECT_EQ(box.point.x, -5 + 2 * 30);
}

TEST_F(NotefallState, FullResetKeepsModesAndGeometry) {
    notefall::easy_add = 10;
    notefall::one_key_mode = true;
    notefall::bar_y = 400;
    notefall::init_y = 400;
    notefall::create_notefall();
    notefall::playing_note = 3;
    notefall::playing_time = 0.1;
    notefall::score = 60;
    notefall::waiting = 4;
    notefall::played_bars = 42;
    notefall::playing_bars = 5;
    notefall::reprise = false;

    // Unlike init_notefall, this clears the run but keeps the settings: init_notefall would put
    // easy_add, one_key_mode, bar_y and init_y back to 0, false, 700 and 705.
    notefall::reset_notefall();

    EXPECT_TRUE(notefall::melody.empty());
    EXPECT_TRUE(notefall::note_lines.empty());
    EXPECT_EQ(notefall::played_bars, 0);
    EXPECT_EQ(notefall::playing_bars, 0);
    EXPECT_FALSE(notefall::playing_now);
    EXPECT_EQ(notefall::playing_note, 0);
    EXPECT_EQ(notefall::playing_time, 0);
    EXPECT_EQ(notefall::score, 0);
    EXPECT_EQ(notefall::waiting, 0);
    EXPECT_TRUE(notefall::reprise);
    EXPECT_EQ(notefall::easy_add, 10);
    EXPECT_TRUE(notefall::one_key_mode);
    EXPECT_EQ(notefall::bar_y, 400);
    EXPECT_EQ(notefall::init_y, 400);
}

// The wrong notes come from the game's one seeded source: a seed replays
// them as it replays the creatures, and a reset of the engine keeps it.
TEST_F(NotefallState, ASeedReplaysTheWrongNotes) {
    auto wrong_notes = [](std::uint32_t seed, bool reset_between) {
        world::seed_random_int(seed);
        // init_notefall puts the default source back and must do so without reseeding it, or the
        // two runs with seed 11 would differ.
        if (reset_between) notefall::init_notefall();
        // Has to follow the reset, which empties melody.
        notefall::melody = notefall::segment(1);
        std::string notes;
        // Forty draws make a chance match between seeds 11 and 12 very unlikely.
        for (int i = 0; i < 40; ++i) notes += notefall::random_note(i % 2 ? "" : "d4") + " ";
        return notes;
    };
    EXPECT_EQ(wrong_notes(11, false), wrong_notes(11, true));
    EXPECT_NE(wrong_notes(11, false), wrong_notes(12, false));
}

}  // namespace
