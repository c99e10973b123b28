// Key judging, the per-frame step, the idle reset and the wrong notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"

namespace {

// The dot after 60 makes this a floating-point division; with two integers the step would be 0 and
// nothing would move.
const double frame = 1 / 60.;  // seconds
// What random_note falls back on when there is no note to avoid, or when 30 draws from the melody
// have all hit the avoided one. As a set it is only good for membership; the order behind the
// draws 0, 1, 2 is checked in RandomNoteDraws.
const std::set<std::string> fixed_wrong_notes = {"c4", "e4", "a4"};

// The game state lives in variables of the notefall namespace, which the tests write directly to
// build a situation. Tests that loop over cases call init_notefall themselves, since SetUp runs
// once per test and not once per case.
class NotefallJudging : public ::testing::Test {
protected:
    void SetUp() override { shell::reset_program(); }

    // Steps the game without key events. A held line shortens by 130 px per second, so 24 frames
    // take 24 * 130 / 60 = 52 px off it; the pixel counts noted in the tests below come from this.
    static void run_frames(int count) {
        for (int i = 0; i < count; ++i) notefall::state_update(frame);
    }
    // The height at which an unpressed line stops and waits. When the next line gets here while a
    // note is still held, the hold counts as too long. y grows downwards, so a smaller y is above
    // it.
    static double rest_line() { return notefall::bar_y + notefall::bar_h / 4; }
};

// ---- Score changes of presses and releases -------------------------------

struct KeyCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the global state alone.
    void (*setup)();
    bool press;  // else a release
    const char* key;
    double normal;  // score change
    double easier;
    // A set, because a press in the wrong lane returns a randomly chosen note; where the sound is
    // fixed it has one entry.
    std::set<std::string> sounds;  // names the event may return
};

// The easier mode takes 10 off each penalty (-20 becomes -10, -25 becomes -15) and leaves the
// rewards of 5 and the zeros alone. Segment 41 has a single line, so a wrong press there finds no
// other note in the melody and gets one of the fixed three.
const KeyCase key_cases[] = {
    {"press starting a segment", [] {}, true, "Left", 5, 5, {"d4"}},
    {"press starting nothing", [] {}, true, "Middle", -20, -10, fixed_wrong_notes},
    {"press 20 px above the bar",
     [] {
         notefall::create_notefall(1);
         // The farthest a line may be above the bar and still be hit; the next case moves it one
         // pixel up and the same press fails.
         notefall::note_lines[0].y = notefall::bar_y - 20;
     },
     true,
     "Left",
     5,
     5,
     {"d4"}},
    {"press 21 px above the bar",
     [] {
         notefall::create_notefall(1);
         // One pixel too early. The lane is right, so the note itself still sounds, but the press
         // costs as much as one that starts nothing.
         notefall::note_lines[0].y = notefall::bar_y - 21;
     },
     true,
     "Left",
     -20,
     -10,
     {"d4"}},
    {"press in another lane",
     [] { notefall::create_notefall(1); },
     true,
     "Right",
     -25,
     -15,
     {"d#4", "c4", "a#3", "f4", "g4"}},
    {"press in another lane in segment 41", [] { notefall::create_notefall(41); }, true, "Left",
     -25, -15, fixed_wrong_notes},
    {"release of a value-16 note at once",
     [] {
         // A value-16 note may be let go at once and still score. The next case shows that its
         // release scores even when the note was not pressed at all.
         notefall::create_notefall(4);
         notefall::play_key_down("Right");
     },
     false,
     "Right",
     5,
     5,
     {"pause"}},
    {"release of a value-16 note never pressed",
     [] { notefall::create_notefall(4); },
     false,
     "Right",
     5,
     5,
     {"pause"}},
    {"release with more than 15 px left",
     [] {
         notefall::create_notefall(1);
         // The note is 60 px long and no frame passes, so all of it is left at the release, far
         // over the 15 px allowed.
         notefall::play_key_down("Left");
     },
     false,
     "Left",
     -20,
     -10,
     {"pause"}},
    {"release after a too-early press",
     [] {
         notefall::create_notefall(1);
         // 40 px is outside the 20 px window, so the press is not accepted. The release is judged
         // all the same and fails the note, for a second penalty.
         notefall::note_lines[0].y = notefall::bar_y - 40;
         notefall::play_key_down("Left");
     },
     false,
     "Left",
     -20,
     -10,
     {"pause"}},
    {"release of another lane",
     [] {
         notefall::create_notefall(1);
         // Left is held when Middle is released: a release counts only for the lane of the current
         // note.
         notefall::play_key_down("Left");
     },
     false,
     "Middle",
     0,
     0,
     {"pause"}},
    {"release while no segment runs", [] {}, false, "Left", 0, 0, {"pause"}},
};

TEST_F(NotefallJudging, KeyEventScores) {
    for (const KeyCase& c : key_cases) {
        for (int easy_add : {0, 10}) {
            SCOPED_TRACE(std::string(c.name) + (easy_add ? " (easier)" : ""));
            notefall::init_notefall();
            notefall::easy_add = easy_add;
            c.setup();
            // Set after the setup, whose own presses may already have scored, so that only the
            // event under test is measured. 50 leaves room for the changes in both directions.
            notefall::score = 50;
            const std::string sound =
                c.press ? notefall::play_key_down(c.key) : notefall::play_key_up(c.key);
            EXPECT_DOUBLE_EQ(notefall::score - 50, easy_add ? c.easier : c.normal);
            EXPECT_EQ(c.sounds.count(sound), 1u) << sound;
        }
    }
}

TEST_F(NotefallJudging, TooEarlyPressLeavesTheLineFallingAndItsReleaseFails) {
    notefall::create_notefall(1);
    notefall::note_lines[0].y = notefall::bar_y - 40;
    notefall::play_key_down("Left");
    EXPECT_FALSE(notefall::note_lines[0].pressed);
    run_frames(1);
    // The line goes on falling as if no key had been touched; an accepted press would have set
    // pressed.
    EXPECT_GT(notefall::note_lines[0].y, notefall::bar_y - 40);

    notefall::play_key_up("Left");
    EXPECT_TRUE(notefall::note_lines[0].failed);
    EXPECT_FALSE(notefall::note_lines[0].pressed);
    // A failed release still moves on to the next note, so one mistake does not hold up the
    // segment.
    EXPECT_EQ(notefall::playing_note, 1);
}

TEST_F(NotefallJudging, ReleasingTheLastNoteEndsTheSegment) {
    // The last finished segment decides what a key may start: after 3, Right starts segment 4.
    notefall::played_bars = 3;
    notefall::play_key_down("Right");  // segment 4
    // Jumps to the last of the 19 notes by writing the state that playing up to it would leave. A
    // height of 15 is the most that a release still accepts.
    notefall::playing_note = 18;
    notefall::note_lines[18].pressed = true;
    notefall::note_lines[18].height = 15;
    notefall::play_key_up("Middle");

    // An empty melody is what marks the segment as over; the lines are kept apart from it and
    // outlive it.
    EXPECT_TRUE(notefall::melody.empty());
    EXPECT_EQ(notefall::note_lines.size(), 19u);  // they fall on out of sight
    EXPECT_EQ(notefall::note_lines[18].height, 0);
    EXPECT_TRUE(notefall::note_lines[18].pressed);
    EXPECT_EQ(notefall::played_bars, 4);
    EXPECT_FALSE(notefall::playing_now);
    // The index stays on the last note and does not step past the end of the lines.
    EXPECT_EQ(notefall::playing_note, 18);
}

// Entries without lines, or an index past the end (written from outside),
// give silence instead of a read out of range.
TEST_F(NotefallJudging, StrayIndexIsHarmless) {
    struct Case {
        const char* name;
        void (*setup)();
    };
    const Case cases[] = {
        {"melody without note lines", [] { notefall::melody = notefall::segment(1); }},
        {"index past the end",
         [] {
             notefall::create_notefall(1);
             // Segment 1 has 10 notes, so 10 is the first index past the end.
             notefall::playing_note = 10;
         }},
        {"negative index",
         [] {
             notefall::create_notefall(1);
             notefall::playing_note = -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notefall::init_notefall();
        c.setup();
        EXPECT_EQ(notefall::play_key_down("Left"), "pause");
        EXPECT_EQ(notefall::play_key_up("Left"), "pause");
        // Nothing is compared here: the step only has to get through without using the stray
        // index.
        notefall::state_update(frame);
        EXPECT_EQ(notefall::play_melody(frame), "pause");
    }
}

// ---- The per-frame step ---------------------------------------------------

struct FrameCase {
    const char* name;
    void (*setup)();
    bool moves;
    // A rate, so the test multiplies it by the length of its step.
    double normal;  // score change per second, drain included
    double easier;
};

// The drain alone is -25 per second, or -10 in the easier mode. Holding adds 25, or 30 on the last
// line; holding too long takes off another 40 (30 easier), and waiting at the rest line another 25
// (10 easier). A held note in the normal mode thus comes out at -25 + 25 = 0.
const FrameCase frame_cases[] = {
    {"held, next line above the rest line",
     [] {
         notefall::create_notefall(1);
         notefall::play_key_down("Left");
     },
     true, 0, 15},
    {"held last line",
     [] {
         notefall::create_notefall(41);
         notefall::play_key_down("Middle");
     },
     true, 5, 20},
    {"held last line used up",
     [] {
         notefall::create_notefall(41);
         notefall::play_key_down("Middle");
         // With no length left the line earns nothing more, and the drain is all that remains.
         notefall::note_lines[0].height = 0;
     },
     true, -25, -10},
    {"held too long",
     [] {
         notefall::create_notefall(1);
         notefall::play_key_down("Left");
         // Exactly on the rest line already counts as too long, and from then on all lines stand
         // still until the key is let go.
         notefall::note_lines[1].y = notefall::bar_y + notefall::bar_h / 4;
     },
     false, -65, -40},
    {"failed last line",
     [] {
         notefall::create_notefall(41);
         // A failed line is not waited for: it falls on past the rest line and costs only the
         // drain.
         notefall::note_lines[0].failed = true;
     },
     true, -25, -10},
    {"free line above the rest line",
     [] {
         notefall::create_notefall(1);
         // A new segment's first line starts on the rest line, so one pixel up is enough to make
         // it fall again and spare the waiting penalty.
         notefall::note_lines[0].y -= 1;
     },
     true, -25, -10},
    {"waiting at the rest line", [] { notefall::create_notefall(1); }, false, -50, -20},
    {"no note lines", [] {}, false, -25, -10},
};

// Takes the height along with y, since a held line shows its progress by getting shorter.
std::vector<std::pair<double, double>> line_snapshot() {
    std::vector<std::pair<double, double>> lines;
    for (const auto& line : notefall::note_lines) lines.emplace_back(line.y, line.height);
    return lines;
}

TEST_F(NotefallJudging, FrameStepMovesAndScores) {
    const double dt = 0.1;
    for (const FrameCase& c : frame_cases) {
        for (int easy_add : {0, 10}) {
            SCOPED_TRACE(std::string(c.name) + (easy_add ? " (easier)" : ""));
            notefall::init_notefall();
            notefall::easy_add = easy_add;
            c.setup();
            notefall::score = 50;
            // Taken after the setup, so that only the step itself can make a difference.
            const auto before = line_snapshot();
            notefall::state_update(dt);
            // For example, waiting in the normal mode gives -50 * 0.1 = -5. The tolerance covers
            // rounding in the sums.
            EXPECT_NEAR(notefall::score - 50, (easy_add ? c.easier : c.normal) * dt, 1e-9);
            EXPECT_EQ(line_snapshot() != before, c.moves);
        }
    }
}

TEST_F(NotefallJudging, ScoreClampedEveryStepButNotBetween) {
    // 98 + 5 = 103 stands until the next step, because the key handlers do not clamp; state_update
    // brings it back into 0..100.
    notefall::score = 98;
    notefall::play_key_down("Left");  // starts segment 1, +5
    EXPECT_DOUBLE_EQ(notefall::score, 103);
    notefall::state_update(frame);
    EXPECT_DOUBLE_EQ(notefall::score, 100);

    notefall::init_notefall();
    notefall::score = 5;
    notefall::play_key_down("Right");  // starts nothing, -20
    EXPECT_DOUBLE_EQ(notefall::score, -15);
    notefall::state_update(frame);
    EXPECT_DOUBLE_EQ(notefall::score, 0);
}

// ---- A press in another lane while a note is held --------------------------

TEST_F(NotefallJudging, OtherLaneWhileHoldingJudgesReleaseThenPress) {
    notefall::play_key_down("Left");  // segment 1, note 1 "d4", 60 px
    run_frames(24);                   // 8 px left
    notefall::play_key_up("Left");
    // Notes are counted from 1 in these remarks but from 0 in the code: note 2 is note_lines[1].
    // It needs a press of its own although it is in the same lane.
    ASSERT_EQ(notefall::play_key_down("Left"), "d4");  // note 2, 40 px
    run_frames(12);                                    // 14 px left
    ASSERT_TRUE(notefall::note_lines[1].pressed);

    const double before = notefall::score;
    // One key event does two things here: it lets go of note 2 with 14 px left, within the 15
    // allowed, and then hits note 3 in the Middle lane.
    EXPECT_EQ(notefall::play_key_down("Middle"), "d#4");
    EXPECT_DOUBLE_EQ(notefall::score - before, 10);  // release +5, press +5
    EXPECT_EQ(notefall::note_lines[1].height, 0);
    EXPECT_EQ(notefall::playing_note, 2);
    EXPECT_TRUE(notefall::note_lines[2].pressed);

    // Letting go of A afterwards judges nothing.
    EXPECT_EQ(notefall::play_key_up("Left"), "pause");
    EXPECT_DOUBLE_EQ(notefall::score - before, 10);
    EXPECT_EQ(notefall::playing_note, 2);
}

TEST_F(NotefallJudging, OtherLaneWhileHoldingTooLongLeftFailsOnce) {
    notefall::play_key_down("Left");  // note 1 "d4", 60 px
    run_frames(10);                   // 38 px left: too early to let go
    const double before = notefall::score;
    const std::string sound = notefall::play_key_down("Middle");
    // The release fails (-20), then Middle is judged against note 2 "d4" in
    // the Left lane (-25); it is not released in turn.
    EXPECT_DOUBLE_EQ(notefall::score - before, -45);
    EXPECT_TRUE(notefall::note_lines[0].failed);
    EXPECT_EQ(notefall::playing_note, 1);
    // The wrong note is drawn so as to avoid the one that was due, here "d4".
    EXPECT_NE(sound, "d4");
}

TEST_F(NotefallJudging, OtherLaneAfterHeldLastNotePassesIntoNextSegment) {
    notefall::played_bars = 4;
    ASSERT_EQ(notefall::play_key_down("Middle"), "f4");  // segment 41, 120 px
    EXPECT_FALSE(notefall::reprise);
    // 50 * 130 / 60 = 108.3 px of the 120 are gone, which puts the last note inside its release
    // window.
    run_frames(50);  // 11.7 px left
    const double before = notefall::score;

    // The release ends segment 41 and the same press then starts segment 1, so both score and no
    // press is lost between segments.
    EXPECT_EQ(notefall::play_key_down("Left"), "d4");
    EXPECT_DOUBLE_EQ(notefall::score - before, 10);
    EXPECT_EQ(notefall::played_bars, 41);
    EXPECT_EQ(notefall::playing_bars, 1);
    EXPECT_TRUE(notefall::playing_now);
    ASSERT_EQ(notefall::melody.size(), 10u);
    EXPECT_TRUE(notefall::note_lines[0].pressed);
}

// ---- One-key mode -----------------------------------------------------------

TEST_F(NotefallJudging, OneKeyModePlaysTheWholeMelodyWithAnyKey) {
    notefall::one_key_mode = true;
    // With the mode off, this would let Middle start segment 41; with it on, the first key starts
    // the whole melody, which has the segment number 0.
    notefall::played_bars = 4;
    const std::string keys[] = {"Right", "Middle", "Left"};
    int next_key = 0;
    std::string held = keys[next_key];
    ASSERT_EQ(notefall::play_key_down(held), "d4");
    EXPECT_EQ(notefall::melody.size(), 149u);
    EXPECT_EQ(notefall::playing_bars, 0);

    // A second key on the held note judges it again, in the window.
    const double before = notefall::score;
    // Lanes are not compared in this mode, so another key does not let go of the held note first;
    // it counts as a second hit on the same one.
    EXPECT_EQ(notefall::play_key_down("Left"), "d4");
    EXPECT_DOUBLE_EQ(notefall::score - before, 5);

    // Play on in time, rotating keys: let go as the next line reaches the
    // rest line (or the last one runs out) and press the next at once.
    int hits = 1, frames = 0;
    while (!notefall::melody.empty() && frames < 5000) {
        notefall::state_update(frame);
        ++frames;
        const auto& lines = notefall::note_lines;
        const size_t current = notefall::playing_note;
        const bool last = current + 1 == lines.size();
        // Keep holding until the next line reaches the rest line; the last note has no next line
        // and is held until its height is used up.
        if (last ? lines[current].height > 0 : lines[current + 1].y < rest_line()) continue;
        const double score = notefall::score;
        notefall::play_key_up(held);
        ASSERT_DOUBLE_EQ(notefall::score - score, 5) << "note " << current;
        if (notefall::melody.empty()) break;
        // The index goes up before the remainder is taken, so after Right come Middle, Left and
        // Right again.
        held = keys[++next_key % 3];
        const std::string sound = notefall::play_key_down(held);
        ASSERT_TRUE(notefall::note_lines[notefall::playing_note].pressed)
            << "note " << notefall::playing_note;
        ASSERT_EQ(sound, notefall::melody[notefall::playing_note].note);
        ++hits;
    }
    EXPECT_EQ(hits, 149);
    // Finishing the whole melody records its number, 0, so the next start is as from the
    // beginning.
    EXPECT_EQ(notefall::played_bars, 0);
    EXPECT_FALSE(notefall::playing_now);
    EXPECT_GT(notefall::score, 90);
}

// ---- The idle reset ---------------------------------------------------------

TEST_F(NotefallJudging, IdleResetAfterTheLimitUntilTheNextPress) {
    struct Case {
        int easy_add;
        // The reset comes on the step after these: 20 steps are 10 s and pass, the 21st at 10.5 s
        // resets; the easier mode allows 15 s. Half seconds add up exactly in binary, so rounding
        // cannot shift the limit.
        int steps_allowed;  // half-second steps without a press before the reset
    };
    for (const Case c : {Case{0, 20}, Case{10, 30}}) {
        SCOPED_TRACE(c.easy_add);
        notefall::init_notefall();
        notefall::easy_add = c.easy_add;
        notefall::played_bars = 3;
        notefall::reprise = false;
        notefall::play_key_down("Left");  // segment 1
        for (int step = 1; step <= c.steps_allowed; ++step) {
            notefall::state_update(0.5);
            // This also moves playing_note on to 1, which the reset leaves alone, as checked
            // below.
            if (step == 6) notefall::play_key_up("Left");  // releases do not count
            ASSERT_FALSE(notefall::melody.empty()) << step;
        }
        notefall::state_update(0.5);
        EXPECT_TRUE(notefall::melody.empty());
        EXPECT_TRUE(notefall::note_lines.empty());
        EXPECT_EQ(notefall::score, 0);
        EXPECT_EQ(notefall::played_bars, 0);
        EXPECT_FALSE(notefall::playing_now);
        EXPECT_TRUE(notefall::reprise);
        EXPECT_EQ(notefall::playing_bars, 1);  // left as it was
        EXPECT_EQ(notefall::playing_note, 1);

        // Repeated at every step until a press.
        notefall::score = 40;
        notefall::played_bars = 2;
        notefall::reprise = false;
        notefall::state_update(0.5);
        EXPECT_EQ(notefall::score, 0);
        EXPECT_EQ(notefall::played_bars, 0);
        EXPECT_TRUE(notefall::reprise);

        // The press restarts the idle time, so the step after it leaves the new segment and its
        // score in place.
        EXPECT_EQ(notefall::play_key_down("Left"), "d4");
        notefall::state_update(0.5);
        EXPECT_EQ(notefall::melody.size(), 10u);
        EXPECT_GT(notefall::score, 0);
    }
}

// ---- Wrong notes ------------------------------------------------------------

TEST_F(NotefallJudging, RandomNoteDraws) {
    struct Case {
        const char* name;
        int segment;  // 0 for none built
        const char* except;
        std::vector<int> draws;  // what the source returns, in order
        const char* expected;
        int melody_draws;  // draws over the melody's indices
    };
    const std::vector<int> thirty_zeros(30, 0);
    // Index 0 of segment 42 is the avoided "g#4", so 30 zeros use up all the tries; the 2 after
    // them then picks "a4" from the fixed three.
    std::vector<int> misses_then_two = thirty_zeros;
    misses_then_two.push_back(2);
    const Case cases[] = {
        {"nothing to avoid: first", 0, "", {0}, "c4", 0},
        {"nothing to avoid: second", 0, "", {1}, "e4", 0},
        {"nothing to avoid: third", 0, "", {2}, "a4", 0},
        {"nothing to avoid during a segment", 1, "", {2}, "a4", 0},
        {"skips the avoided note", 1, "d4", {0, 1, 3, 2}, "d#4", 4},
        {"30 misses then the fixed three", 42, "g#4", misses_then_two, "a4", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notefall::init_notefall();
        if (c.segment) notefall::create_notefall(c.segment);
        std::deque<int> draws(c.draws.begin(), c.draws.end());
        int melody_draws = 0;
        // Stands in for the random source and hands out the scripted draws. Both bounds are
        // inclusive, and each case must supply as many draws as random_note asks for.
        notefall::random_int = [&](int lo, int hi) {
            EXPECT_EQ(lo, 0);
            if (hi != 2) ++melody_draws;  // the fixed three are drawn from 0..2
            const int drawn = draws.front();
            draws.pop_front();
            return drawn;
        };
        EXPECT_EQ(notefall::random_note(c.except), c.expected);
        EXPECT_EQ(melody_draws, c.melody_draws);
        // A leftover draw would mean that random_note stopped trying too soon.
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(NotefallJudging, RandomNoteNeverTheAvoidedOneWhileAnotherExists) {
    for (int id : {1, 2, 3, 4, 41, 42, 5, 6, 61, 62}) {
        SCOPED_TRACE(id);
        notefall::create_notefall(id);
        std::set<std::string> notes;
        for (const auto& entry : notefall::melody) notes.insert(entry.note);
        for (const std::string& except : notes) {
            std::set<std::string> heard;
            for (int i = 0; i < 300; ++i) heard.insert(notefall::random_note(except));
            if (notes.size() == 1) {
                // With one distinct note there is nothing else to play. 300 draws make it
                // practically certain that each of the three fallback notes turns up.
                EXPECT_EQ(heard, fixed_wrong_notes);
            } else {
                EXPECT_EQ(heard.count(except), 0u) << except;
                for (const std::string& note : heard) EXPECT_EQ(notes.count(note), 1u) << note;
            }
        }
    }
}

// ---- A practice run the way a player plays --------------------------------

TEST_F(NotefallJudging, PracticeRunOfSegmentOne) {
    // Press each note at its start frame and let go as the next one begins.
    struct KeyEvent {
        int frame;
        bool down;
        SDL_Scancode key;
    };
    std::vector<KeyEvent> script;
    const auto& notes = notefall::segment(1);
    double start = 0;  // seconds into the segment
    for (const auto& note : notes) {
        // Holds only for a segment that uses no lane but Left and Middle; a note in the Right lane
        // would be given the wrong key.
        const SDL_Scancode key = note.key == "Left" ? SDL_SCANCODE_A : SDL_SCANCODE_S;
        // A note lasts the length of a bar divided by its value, so a higher value means a shorter
        // note.
        const double end = start + notefall::bar / note.value;
        // Frames are rounded from the running time in seconds, not added up from rounded lengths,
        // so the rounding errors do not pile up over the segment.
        script.push_back({static_cast<int>(std::lround(start * 60)), true, key});
        script.push_back({static_cast<int>(std::lround(end * 60)), false, key});
        start = end;
    }
    // A release and the press of the next note fall on the same frame. The release has to go
    // first, or the press would meet a note that is still held.
    std::stable_sort(script.begin(), script.end(), [](const KeyEvent& a, const KeyEvent& b) {
        return a.frame != b.frame ? a.frame < b.frame : !a.down && b.down;
    });

    std::vector<std::string> heard;
    size_t next = 0;
    for (int f = 0; next < script.size(); ++f) {
        notefall::state_update(frame);
        // Key events come after the frame's update, as in the frame loop.
        for (; next < script.size() && script[next].frame == f; ++next) {
            if (script[next].down) {
                shell::notefall_key_down_control(script[next].key);
                // The handler leaves the sound to be played in assets::current_note, which the
                // next event overwrites, so it is noted down at once.
                heard.push_back(assets::current_note);
            } else {
                shell::notefall_key_up_control(script[next].key);
                EXPECT_EQ(assets::current_note, "pause");
            }
        }
    }
    notefall::state_update(frame);

    std::vector<std::string> melody_notes;
    for (const auto& note : notes) melody_notes.push_back(note.note);
    // Equal only if each press hit its note in time: a press in the wrong lane would have put a
    // different note in the list.
    EXPECT_EQ(heard, melody_notes);
    EXPECT_EQ(notefall::played_bars, 1);
    EXPECT_FALSE(notefall::playing_now);
    EXPECT_GT(notefall::score, 50);
    for (const auto& line : notefall::note_lines) EXPECT_FALSE(line.failed);
}

}  // namespace
