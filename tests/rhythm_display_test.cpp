// The rhythm display: where it places the engine, the meter, the note lines'
// colours and the hint boxes, read back from the frame's pixels.
#include "ui/rhythm_display.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "test_support.hpp"
#include "world/characters.hpp"

namespace {

// Converting to the surface's own format gives an independent copy of the pixels, so a test can
// clear and redraw the frame and still compare with what it held before.
SurfacePtr copy_of(SDL_Surface* s) {
    return SurfacePtr(SDL_ConvertSurface(s, s->format, 0));
}

using test_support::pixel;
using test_support::same;

// Blending truncates a little at each layer; allow 2 levels for one or two
// layers and more where several are stacked.
bool near(SDL_Color a, SDL_Color b, int levels = 2) {
    // Alpha is left out; only the three colour channels count.
    return std::abs(a.r - b.r) <= levels && std::abs(a.g - b.g) <= levels &&
           std::abs(a.b - b.b) <= levels;
}

// One layer of colour c at opacity c.a over old.
SDL_Color over(Rgba c, SDL_Color old) {
    // Source-over blending, rounded to nearest where the drawing truncates, which is why results
    // are compared through near(). The bar's 211 at opacity 200 over black gives 165; the meter's
    // blue 235 at opacity 100 over that gives 92.2 + 100.3, so 192.
    auto mix = [&](int s, int d) {
        return Uint8(std::lround(s * c.a / 255.0 + d * (1 - c.a / 255.0)));
    };
    return {mix(c.r, old.r), mix(c.g, old.g), mix(c.b, old.b), 255};
}

// A character with a single blank 64 x 70 picture as its only animation: the tests need nothing of
// it but a position.
std::unique_ptr<world::Zindi> zindi_at(double x, double y) {
    Picture picture(SDL_CreateRGBSurfaceWithFormat(0, 64, 70, 32, SDL_PIXELFORMAT_ARGB8888),
                    SDL_FreeSurface);
    // The start state given last must be a key of the map, so both say DOWN_RIGHT.
    world::Animator animator({{"DOWN_RIGHT", world::Animation({picture}, 1.2)}}, "DOWN_RIGHT");
    return std::make_unique<world::Zindi>(animator, 60, x, y, std::array<int, 2>{1, 1});
}

// The engine's state is global, so each test starts from a black frame, no note lines and hints
// switched off, and sets only what it is about.
class RhythmDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 0, 0));
        notefall::note_lines.clear();
        notefall::playing_now = true;  // no hints unless a case asks for them
    }
    // Members are initialised in declaration order: base::screen is read into `frame` only after
    // `state` has been constructed, so keep these two in this order.
    test_support::ProgramState state;
    SDL_Surface* frame = base::screen;
};

TEST_F(RhythmDisplayTest, PlacesTheEngineInTheMenuAndBesideZindi) {
    struct Case {
        const char* state;
        Point zindi;
        double init_x, init_y, bar_x, bar_y;
    };
    // Beside Zindi only x follows the character: 300.5 - 30 = 270.5 for init_x and 300.5 - 15 =
    // 285.5 for bar_x. The bar stays at y 400 whether Zindi stands at 120 or at 790. In the menu
    // init_y lies 5 below the bar's top; in the game the two are equal.
    const Case cases[] = {
        {"Menu", {}, -5, 705, 10, 700},
        {"Game", {300.5, 120}, 270.5, 400, 285.5, 400},
        {"Game", {0, 790}, -30, 400, -15, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.zindi.x);
        shell::game_state = c.state;
        if (shell::game_state == "Game") world::zindi = zindi_at(c.zindi.x, c.zindi.y);
        // Without a character nullopt is passed, which selects the menu's place.
        ui::draw_notefall(world::zindi ? std::optional<Point>(world::zindi->get_position())
                                       : std::nullopt);
        EXPECT_DOUBLE_EQ(notefall::init_x, c.init_x);
        EXPECT_DOUBLE_EQ(notefall::init_y, c.init_y);
        EXPECT_DOUBLE_EQ(notefall::bar_x, c.bar_x);
        EXPECT_DOUBLE_EQ(notefall::bar_y, c.bar_y);
        // The position is passed whenever a character exists, so one left over from this row would
        // also move a later menu row.
        world::zindi.reset();
    }
}

TEST_F(RhythmDisplayTest, MeterWidthFollowsTheScore) {
    struct Case {
        double score;
        int width;
    };
    // The full meter is 90 pixels wide and a fraction of a pixel is cut off: 33.3 gives 29.97,
    // drawn as 29.
    const Case cases[] = {{0, 0}, {33.3, 29}, {50, 45}, {100, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // The display is translucent, so drawing over the previous row's frame would stack layers
        // and leave a longer meter visible behind a shorter one.
        SDL_FillRect(frame, nullptr, 0);
        notefall::score = c.score;
        ui::draw_notefall();
        // On the meter's middle row the purple reaches the right disc's edge:
        // the bar's left 10, the meter's width, and 4 more pixels of the disc.
        int rightmost = -1;
        for (int x = 0; x < 120; ++x) {
            SDL_Color p = pixel(frame, x, 715);
            // The bar is grey, with blue equal to green, while one meter layer over it gives about
            // 192 against 111; a lead of 20 separates the two.
            if (p.b > p.g + 20) rightmost = x;
        }
        // For 33.3 that is 10 + 29 + 4 = 43. At score 0 the disc alone still reaches 14.
        EXPECT_EQ(rightmost, 10 + c.width + 4);
        // Nothing of the display right of the bar's end disc.
        for (int x = 110; x < WIDTH; x += 7)
            ASSERT_TRUE(same(pixel(frame, x, 710), {0, 0, 0, 255}));
    }
}

TEST_F(RhythmDisplayTest, AtScoreZeroTheTwoMeterDiscsMakeOneStrongerDot) {
    const Rgba bar{211, 211, 211, 200}, meter{152, 28, 235, 100};
    const SDL_Color black{0, 0, 0, 255};
    // At 50 the meter covers x 10 to 54, so x 30 is inside its rectangle and clear of the discs at
    // both ends.
    notefall::score = 50;
    ui::draw_notefall();
    // (30, 715): one bar layer and the meter's rectangle only.
    EXPECT_TRUE(near(pixel(frame, 30, 715), over(meter, over(bar, black))));

    SDL_FillRect(frame, nullptr, 0);
    notefall::score = 0;
    ui::draw_notefall();
    // (10, 715): the bar and its left disc, then both meter discs.
    const SDL_Color under = over(bar, over(bar, black));
    const SDL_Color dot = pixel(frame, 10, 715), one_disc = over(meter, under);
    // Four translucent layers are stacked here, each truncated in turn, hence the wider tolerance
    // of 5.
    EXPECT_TRUE(near(dot, over(meter, over(meter, under)), 5));
    // Tells two discs from one, which the tolerance above might blur: blue leads green by about 81
    // under one disc and by about 130 under two.
    EXPECT_GT(dot.b - dot.g, one_disc.b - one_disc.g + 10);
    // With no score the meter's rectangle is gone, leaving the plain bar at x 30.
    EXPECT_TRUE(near(pixel(frame, 30, 715), over(bar, black)));
}

TEST_F(RhythmDisplayTest, NoteLineColours) {
    struct Case {
        const char* what;
        int lane;
        bool failed, one_key;
        Rgba fill, border;
    };
    const Rgba grey{165, 165, 165, 100}, grey_border{141, 141, 141, 100};
    const Rgba green{88, 221, 67, 100}, green_border{65, 200, 44, 100};
    // Failure outranks one-key mode, and one-key mode outranks the lane: lane 3 turns from blue to
    // green with one key, and a failed line is grey in either mode.
    const Case cases[] = {
        {"lane 1", 1, false, false, {238, 135, 131, 100}, {242, 99, 94, 100}},
        {"lane 2", 2, false, false, green, green_border},
        {"lane 3", 3, false, false, {75, 191, 255, 100}, {51, 173, 241, 100}},
        {"one key, lane 1", 1, false, true, green, green_border},
        {"one key, lane 3", 3, false, true, green, green_border},
        {"failed, lane 1", 1, true, false, grey, grey_border},
        {"failed, lane 3", 3, true, false, grey, grey_border},
        {"failed, one key", 2, true, true, grey, grey_border},
    };
    const SDL_Color black{0, 0, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_FillRect(frame, nullptr, 0);
        notefall::one_key_mode = c.one_key;
        // The rectangle covers x 100 to 124 and y 100 to 159, so on row 130 x 112 is the interior,
        // 101 the frame and 99 just outside.
        ui::draw_note_line({100, 100, 25, 60}, c.lane, c.failed);
        // The border is blended on top of the fill, not on the bare background, so its expected
        // colour below starts from this one.
        SDL_Color inside = over(c.fill, black);
        EXPECT_TRUE(near(pixel(frame, 112, 130), inside));
        EXPECT_TRUE(near(pixel(frame, 101, 130), over(c.border, inside)));  // the 3-pixel frame
        EXPECT_TRUE(same(pixel(frame, 99, 130), black));
    }
}

TEST_F(RhythmDisplayTest, LanesOutsideOneToThreeDrawNothing) {
    // The frame is not cleared between lanes: it must still be black from SetUp after each call.
    for (int lane : {0, 4, -1}) {
        SCOPED_TRACE(lane);
        ui::draw_note_line({100, 100, 25, 60}, lane, false);
        EXPECT_TRUE(same(pixel(frame, 112, 130), {0, 0, 0, 255}));
    }
}

TEST_F(RhythmDisplayTest, NoteLinesArePlacedByTheirBottomCentre) {
    struct Case {
        const char* what;
        int lane;
        double height;
        bool drawn;
    };
    const Case cases[] = {
        {"lane 1", 1, 50, true},
        {"lane 3", 3, 50, true},
        {"a rest", 0, 50, false},
        {"held below one pixel", 2, 0.9, false},
        {"held past its end", 2, -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_FillRect(frame, nullptr, 0);
        // Lines would otherwise pile up from row to row, and a drawn one would light the frame for
        // the rows that expect nothing.
        notefall::note_lines.clear();
        notefall::NoteLine line(c.lane, 0, 0);
        // The fraction is dropped: the bottom edge falls at 600, so a height of 50 fills rows 550
        // to 599.
        line.y = 600.7;
        line.height = c.height;
        notefall::note_lines.push_back(line);
        ui::draw_notefall();  // the menu's place: lane centres at 25, 55, 85
        // A line is 25 wide around its lane's centre: lane 1 at 25 spans x 13 to 37, lane 3 at 85
        // spans 73 to 97. The max only keeps the value sensible for a rest, whose row never uses
        // it.
        int left = 13 + 30 * (std::max(c.lane, 1) - 1);
        bool lit = false;
        // The scan stops at row 679, above the bar at 700, so that the bar itself does not count
        // as a drawn line.
        for (int y = 500; y < 680; ++y)
            for (int x = 0; x < 110; ++x)
                if (!same(pixel(frame, x, y), {0, 0, 0, 255})) lit = true;
        EXPECT_EQ(lit, c.drawn);
        if (!c.drawn) continue;
        const SDL_Color black{0, 0, 0, 255};
        EXPECT_FALSE(same(pixel(frame, left, 560), black));
        EXPECT_FALSE(same(pixel(frame, left + 24, 560), black));
        EXPECT_TRUE(same(pixel(frame, left - 1, 560), black));
        EXPECT_TRUE(same(pixel(frame, left + 25, 560), black));
        EXPECT_FALSE(same(pixel(frame, left + 12, 550), black));  // top: 600 - 50
        EXPECT_TRUE(same(pixel(frame, left + 12, 549), black));
        EXPECT_FALSE(same(pixel(frame, left + 12, 599), black));
        EXPECT_TRUE(same(pixel(frame, left + 12, 600), black));
    }
}

TEST_F(RhythmDisplayTest, OneKeyModeDrawsEveryLineInTheMiddleLane) {
    notefall::one_key_mode = true;
    notefall::NoteLine line(3, 0, 0);
    line.y = 600;
    line.height = 50;
    notefall::note_lines.push_back(line);
    ui::draw_notefall();
    // The lane 3 line, normally centred at x 85, appears at the middle lane's 55 instead. Row 575
    // is halfway up it.
    EXPECT_FALSE(same(pixel(frame, 55, 575), {0, 0, 0, 255}));
    EXPECT_TRUE(same(pixel(frame, 85, 575), {0, 0, 0, 255}));
}

TEST_F(RhythmDisplayTest, HintBoxesShowTheEnginesTripleOnTheBar) {
    // Every place in the song where hints can be asked for.
    const int after[] = {0, 1, 2, 3, 4, 41, 42, 5, 6, 61, 62};
    // The loops check whatever the engine offers; these flags make sure that both kinds of hint, 1
    // (framed) and 2 (unframed), really came up.
    bool seen_expected = false, seen_other = false;
    for (int played : after)
        for (bool reprise : {false, true}) {
            SCOPED_TRACE(testing::Message() << "after " << played << " reprise " << reprise);
            notefall::played_bars = played;
            notefall::reprise = reprise;
            // First a frame with hints suppressed but otherwise the same state, so that any
            // difference from the second frame is due to the hint boxes.
            notefall::playing_now = true;
            SDL_FillRect(frame, nullptr, 0);
            ui::draw_notefall();
            SurfacePtr without = copy_of(frame);

            notefall::playing_now = false;
            const std::array<int, 3> hints = notefall::possible_next_bars();
            SDL_FillRect(frame, nullptr, 0);
            ui::draw_notefall();
            for (int lane = 1; lane <= 3; ++lane) {
                SCOPED_TRACE(lane);
                const int hint = hints[lane - 1], left = 13 + 30 * (lane - 1);
                seen_expected |= hint == 1;
                seen_other |= hint == 2;
                // The box: 25 x 10 from (left, 700).
                for (int y = 698; y < 712; ++y)
                    for (int x = left - 2; x < left + 27; ++x) {
                        bool in_box = x >= left && x < left + 25 && y >= 700 && y < 710;
                        bool changed = !same(pixel(frame, x, y), pixel(without.get(), x, y));
                        // Checked both ways: each pixel of a shown box must differ from the
                        // hintless frame, and the 2-pixel margin around it, or the whole area when
                        // the hint is 0, must not.
                        ASSERT_EQ(changed, in_box && hint != 0) << x << ", " << y;
                    }
                if (hint == 0) continue;
                // A frame column and the middle, both over the bar's flat part
                // (the bar's end discs lie under lane 1's left and lane 3's right).
                int frame_x = lane == 1 ? left + 23 : left + 1;
                // A frame column that matches the box's middle means the box has no frame.
                bool framed = !same(pixel(frame, frame_x, 705), pixel(frame, left + 12, 705));
                EXPECT_EQ(framed, hint == 1);
                SDL_Color fill = pixel(frame, left + 12, 705);
                EXPECT_GT(fill.r, fill.b + 40);  // gold over the grey bar
            }
        }
    EXPECT_TRUE(seen_expected);
    EXPECT_TRUE(seen_other);
}

TEST_F(RhythmDisplayTest, NoHintsWhileASegmentRunsOrInOneKeyMode) {
    struct Case {
        bool playing_now, one_key;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    // With no bars played the engine has hints to offer, as the lane test further down asserts, so
    // their absence here comes from the two flags.
    notefall::played_bars = 0;
    notefall::playing_now = true;
    ui::draw_notefall();
    SurfacePtr bar_only = copy_of(frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing_now << c.one_key);
        SDL_FillRect(frame, nullptr, 0);
        notefall::playing_now = c.playing_now;
        notefall::one_key_mode = c.one_key;
        ui::draw_notefall();
        // Row 703 runs through the hint boxes, which take rows 700 to 709, and x 0 to 109 spans
        // the three lanes.
        for (int x = 0; x < 110; ++x)
            ASSERT_TRUE(same(pixel(frame, x, 703), pixel(bar_only.get(), x, 703))) << x;
    }
}

// What a second view of the lane is handed: the lines the frame draws, in
// the frame's colours, placed from the bar's top edge, and the hints the
// frame shows.
TEST_F(RhythmDisplayTest, TheLaneShownIsWhatTheFrameDraws) {
    struct Line {
        int lane;
        double y, height;
        bool failed;
    };
    // Edges count from the bar's top and grow downwards, so a negative value is still above the
    // bar.
    struct Shown {
        int lane;
        double top, bottom;
        Rgba fill;
    };
    struct Case {
        const char* what;
        bool one_key;
        std::optional<Point> zindi;  // in a game, the bar at y 400
        std::vector<Line> lines;
        std::vector<Shown> shown;
    };
    const Rgba red{238, 135, 131, 100}, green{88, 221, 67, 100}, blue{75, 191, 255, 100};
    const Rgba grey{165, 165, 165, 100};
    // The menu's bar top is at 700: a line at y 705 with height 30 has its bottom at 5 and its top
    // at 5 - 30 = -25. Fractions are dropped as in the frame: 600.7 gives -100, and a height of
    // 10.5 counts as 10. The shown lines keep the order of the engine's list, without the skipped
    // ones.
    const Case cases[] = {
        {"menu: each lane, a rest and a line held away skipped",
         false,
         std::nullopt,
         {{1, 705, 30, false}, {0, 650, 20, false}, {3, 600.7, 50, false}, {2, 705, 0.9, false}},
         {{1, -25, 5, red}, {3, -150, -100, blue}}},
        {"game: relative to the bar beside Zindi, a failed line grey",
         false,
         Point{300, 200},
         {{2, 405, 10.5, false}, {1, 300, 40, true}},
         {{2, -5, 5, green}, {1, -140, -100, grey}}},
        {"one key: every line in the middle lane, green",
         true,
         std::nullopt,
         {{1, 705, 30, false}, {3, 600, 15, false}},
         {{2, -25, 5, green}, {2, -115, -100, green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notefall::one_key_mode = c.one_key;
        notefall::note_lines.clear();
        for (const Line& l : c.lines) {
            notefall::NoteLine line(l.lane, 0, 0);
            line.y = l.y;
            line.height = l.height;
            line.failed = l.failed;
            notefall::note_lines.push_back(line);
        }
        // The draw comes first because it places the bar from this position; lane_shown() takes no
        // position of its own.
        ui::draw_notefall(c.zindi);
        const ui::LaneShown shown = ui::lane_shown();
        // Fatal on a mismatch, since the loop indexes both lists by the expected count.
        ASSERT_EQ(shown.notes.size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown.notes[i].lane, c.shown[i].lane);
            EXPECT_DOUBLE_EQ(shown.notes[i].top, c.shown[i].top);
            EXPECT_DOUBLE_EQ(shown.notes[i].bottom, c.shown[i].bottom);
            EXPECT_TRUE(shown.notes[i].fill == c.shown[i].fill);
        }
        EXPECT_DOUBLE_EQ(shown.bar_h, 20);
    }

    // The hints as the frame shows them: none while a segment runs.
    notefall::one_key_mode = false;
    notefall::played_bars = 0;
    notefall::playing_now = false;
    // No draw happens between these changes and reads: the hints follow the engine's state at the
    // moment of the call.
    EXPECT_EQ(ui::lane_shown().hints, notefall::possible_next_bars());
    // Without this, the comparison above would also hold if both were empty.
    EXPECT_NE(ui::lane_shown().hints, (std::array<int, 3>{0, 0, 0}));
    notefall::playing_now = true;
    EXPECT_EQ(ui::lane_shown().hints, (std::array<int, 3>{0, 0, 0}));
    // The score is handed on unrounded, unlike the meter's whole pixels.
    notefall::score = 42.5;
    EXPECT_DOUBLE_EQ(ui::lane_shown().score, 42.5);
}

}  // namespace
