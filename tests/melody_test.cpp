// The song's tables, the two make-ups, building and the continuation table.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/startup.hpp"

namespace {

// An entry's value divides the bar, as in sheet music: 8 means an eighth of notefall::bar. Summing
// bar / value gives the length in seconds, so a larger value adds less time.
double seconds_of(const std::vector<notefall::Entry>& entries) {
    double total = 0;
    for (const notefall::Entry& entry : entries) total += notefall::bar / entry.value;
    return total;
}

// Either mark makes an entry a rest, and an entry with both counts once, so a result of 0 shows
// that neither mark occurs in the list.
int rests_in(const std::vector<notefall::Entry>& entries) {
    int rests = 0;
    for (const notefall::Entry& entry : entries)
        if (entry.note == "pause" || entry.key == "None") ++rests;
    return rests;
}

class NotefallMelody : public ::testing::Test {
protected:
    // The engine keeps its state in namespace-level variables that outlive a test; without this
    // reset, init_y or one_key_mode from one test would shape the next.
    void SetUp() override { shell::reset_program(); }
};

TEST_F(NotefallMelody, SegmentTables) {
    struct Case {
        int id;
        double seconds;
        std::string notes;
        std::string lanes;  // L, M, R per note
    };
    const Case cases[] = {
        {1, 3.654, "d4 d4 d#4 d4 c4 a#3 d4 f4 g4 f4", "LLMLLLLMMM"},
        {2, 3.654, "d4 d4 d#4 d4 c4 a#3 c4 d4 d#4 c4", "LLMLLLLLML"},
        {3, 3.654, "d#4 d#4 d4 d#4 d4 c4 d4 d#4 a#4 a4", "MMLMLLLMRR"},
        {4, 2.769, "a4 a#4 c5 a#4 a4 g4 f4 e4 f4 f4 g4 f4 d#4 d4 c4 d4 d#4 f4 g4",
         "RRRRRMMMMMMMMLLLMMM"},
        {41, 0.923, "f4", "M"},
        {42, 0.923, "g#4", "R"},
        {5, 3.077, "g4 a#4 g4 a#4 g4 d#4 f4 a#4 f4 a#4 f4 d4", "MRMRMMMRMRML"},
        {6, 2.192, "d#4 f4 e4 d#4 c4 d4 a#3", "MMMMLLM"},
        {61, 0.692, "d#4 f4 g4", "MMM"},
        {62, 0.923, "d4 f4 a#4 g4 f4 d4 a#3", "LMRMMLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& entries = notefall::segment(c.id);
        std::string notes, lanes;
        for (const auto& entry : entries) {
            notes += (notes.empty() ? "" : " ") + entry.note;
            // Left, Middle and Right differ in their first letter, so one letter is enough; a
            // rest's None would show up as N and fail the match.
            lanes += entry.key.substr(0, 1);
        }
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(lanes, c.lanes);
        EXPECT_NEAR(seconds_of(entries), c.seconds, 0.0005);
    }
    // Neither id is in the table. 0 matters because played_bars and playing_bars start at it, so
    // looking it up must throw rather than return some entries.
    EXPECT_THROW(notefall::segment(7), std::out_of_range);
    EXPECT_THROW(notefall::segment(0), std::out_of_range);
}

TEST_F(NotefallMelody, WholeMelodyMakeUps) {
    const auto one_key = notefall::whole_melody(true);
    // 149 is the sum over the walk below: 10 + 10 + 10 + 19 + 1 for the first pass, the same 50
    // for the second, then 12 + 7 + 3 + 1 and 12 + 7 + 7.
    EXPECT_EQ(one_key.size(), 149u);
    EXPECT_NEAR(seconds_of(one_key), 42.385, 0.0005);
    EXPECT_EQ(rests_in(one_key), 0);

    const auto with_rests = notefall::whole_melody(false);
    EXPECT_EQ(with_rests.size(), 155u);
    EXPECT_NEAR(seconds_of(with_rests), 44.000, 0.0005);
    EXPECT_EQ(rests_in(with_rests), 5);
    // Each breath is a value-8 rest: two in each segment 5, one before the close.
    std::vector<size_t> rest_at;
    for (size_t i = 0; i < with_rests.size(); ++i)
        if (with_rests[i].key == "None") {
            rest_at.push_back(i);
            EXPECT_EQ(with_rests[i].note, "pause");
            EXPECT_EQ(with_rests[i].value, 8);
        }
    // Two passes through segments 1 to 4 with their endings fill indices 0 to 99. Segment 5 then
    // opens with a rest at 100, sounds six notes and rests again at 107. With its rests it takes
    // 14 entries, so 6, 61 and 42 end at 124 and the second segment 5 starts at 125. The last
    // rest, at 153, comes just before the c4 at 154.
    EXPECT_EQ(rest_at, (std::vector<size_t>{100, 107, 125, 132, 153}));

    // The one-key make-up is the expected walk through the segments.
    std::vector<notefall::Entry> walk;
    for (int id : {1, 2, 3, 4, 41, 1, 2, 3, 4, 42, 5, 6, 61, 42, 5, 6, 62}) {
        const auto& entries = notefall::segment(id);
        walk.insert(walk.end(), entries.begin(), entries.end());
    }
    ASSERT_EQ(walk.size(), one_key.size());
    for (size_t i = 0; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one_key[i].note, walk[i].note);
        EXPECT_EQ(one_key[i].value, walk[i].value);
        EXPECT_EQ(one_key[i].key, walk[i].key);
    }

    // Without the rests the autoplay make-up is the one-key one plus the
    // closing "c4".
    std::vector<std::string> sounded;
    for (const auto& entry : with_rests)
        if (entry.key != "None") sounded.push_back(entry.note);
    ASSERT_EQ(sounded.size(), one_key.size() + 1);
    for (size_t i = 0; i < one_key.size(); ++i) EXPECT_EQ(sounded[i], one_key[i].note) << i;
    EXPECT_EQ(sounded.back(), "c4");
}

TEST_F(NotefallMelody, CreateBuildsFromInitYOfTheMoment) {
    notefall::init_y = 705;
    notefall::create_notefall(3);
    // Marks left on the first build on purpose. The second build must clear them, or the new
    // melody would start partway through.
    notefall::note_lines[0].pressed = true;
    notefall::playing_note = 4;
    notefall::playing_now = false;

    // A new build drops the old lines, even those still falling.
    notefall::init_y = 400;
    notefall::create_notefall(61);
    EXPECT_EQ(notefall::playing_note, 0);
    EXPECT_TRUE(notefall::playing_now);
    ASSERT_EQ(notefall::melody.size(), 3u);
    ASSERT_EQ(notefall::note_lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notefall::melody[i].note, notefall::segment(61)[i].note);
        // The lines stand 30 pixels apart, at 400, 370 and 340: the first at the present init_y,
        // the later ones above it.
        EXPECT_NEAR(notefall::note_lines[i].y, 400 - 30.0 * i, 1e-9);
        EXPECT_FALSE(notefall::note_lines[i].pressed);
    }

    struct Case {
        bool one_key;
        size_t entries;
    };
    for (const Case c : {Case{true, 149}, Case{false, 155}}) {
        SCOPED_TRACE(c.one_key);
        notefall::one_key_mode = c.one_key;
        // Called without an id, it lays the whole melody in the make-up that one_key_mode selects,
        // so the mode must be set first. init_y is still 400 from above.
        notefall::create_notefall();
        EXPECT_EQ(notefall::melody.size(), c.entries);
        EXPECT_EQ(notefall::note_lines.size(), c.entries);
        EXPECT_NEAR(notefall::note_lines.front().y, 400, 1e-9);
    }
}

TEST_F(NotefallMelody, UnknownSegmentChangesNothing) {
    notefall::create_notefall(1);
    notefall::playing_note = 2;
    // The id has to be looked up before anything is cleared; if the old lines were dropped first,
    // the throw would leave an empty melody and a reset playing_note.
    EXPECT_THROW(notefall::create_notefall(7), std::out_of_range);
    EXPECT_EQ(notefall::melody.size(), 10u);
    EXPECT_EQ(notefall::note_lines.size(), 10u);
    EXPECT_EQ(notefall::playing_note, 2);
}

// Every cell of the continuation table together with the hints of its row.
TEST_F(NotefallMelody, ContinuationsAndHints) {
    struct Case {
        int played;
        bool reprise;
        // 1 marks the lane of the expected continuation, 2 another lane that also starts
        // something, 0 a lane that starts nothing.
        std::array<int, 3> hints;
        std::array<int, 3> starts;       // by lane Left, Middle, Right; 0 for nothing
        std::array<bool, 3> reprise_to;  // reprise after each lane's press
    };
    // reprise tells one time through from the next. After 4 with reprise true, Middle is expected
    // and starts 41, turning reprise false; when 4 comes round again, Right is expected and starts
    // 42, which turns it true. A refused press leaves reprise as it was.
    const Case cases[] = {
        {0, true, {1, 0, 0}, {1, 0, 0}, {true, true, true}},
        {41, true, {1, 0, 0}, {1, 0, 0}, {true, true, true}},
        {62, true, {1, 0, 0}, {1, 0, 0}, {true, true, true}},
        {1, true, {1, 0, 0}, {2, 0, 0}, {true, true, true}},
        {2, true, {2, 1, 0}, {1, 3, 0}, {true, true, true}},
        {2, false, {2, 1, 0}, {1, 3, 0}, {false, false, false}},
        {3, true, {2, 0, 1}, {1, 0, 4}, {true, true, true}},
        {4, true, {0, 1, 2}, {0, 41, 42}, {true, false, true}},
        {4, false, {0, 2, 1}, {0, 41, 42}, {false, false, true}},
        {42, true, {0, 1, 0}, {0, 5, 0}, {true, true, true}},
        {5, true, {0, 1, 0}, {0, 6, 0}, {true, true, true}},
        {6, true, {2, 1, 0}, {62, 61, 0}, {true, false, true}},
        {6, false, {1, 2, 0}, {62, 61, 0}, {true, false, false}},
        {61, true, {0, 2, 1}, {0, 41, 42}, {true, true, true}},
        {61, false, {0, 2, 1}, {0, 41, 42}, {false, false, false}},
    };
    const std::string lanes[] = {"Left", "Middle", "Right"};
    for (const Case& c : cases) {
        for (int lane = 0; lane < 3; ++lane) {
            SCOPED_TRACE("after " + std::to_string(c.played) + (c.reprise ? " reprise " : " ") +
                         lanes[lane]);
            notefall::init_notefall();
            notefall::played_bars = c.played;
            notefall::reprise = c.reprise;
            // No row expects 99, so a refused press has to write 0 here; leaving playing_bars
            // untouched would fail.
            notefall::playing_bars = 99;
            EXPECT_EQ(notefall::possible_next_bars(), c.hints);

            const bool built = notefall::chose_next_bars(lanes[lane]);
            const int starts = c.starts[lane];
            EXPECT_EQ(built, starts != 0);
            EXPECT_EQ(notefall::playing_bars, starts);
            EXPECT_EQ(notefall::reprise, c.reprise_to[lane]);
            EXPECT_EQ(notefall::played_bars, c.played);
            if (starts != 0) {
                EXPECT_EQ(notefall::melody.size(), notefall::segment(starts).size());
                // Each segment begins in the lane that starts it, so the press that chooses it
                // matches the lane of its first note.
                EXPECT_EQ(notefall::melody.front().key, lanes[lane]);
                EXPECT_TRUE(notefall::playing_now);
            } else {
                EXPECT_TRUE(notefall::melody.empty());
                EXPECT_FALSE(notefall::playing_now);
            }
        }
    }
}

// Pressing the lane hinted as expected after each segment plays the song in
// its own order, then starts it again.
TEST_F(NotefallMelody, ExpectedContinuationWalk) {
    const std::string lanes[] = {"Left", "Middle", "Right"};
    std::vector<int> walk;
    // The song is 17 segments long, and the 18th step shows the return to segment 1.
    for (int step = 0; step < 18; ++step) {
        const auto hints = notefall::possible_next_bars();
        int expected_lane = -1;
        for (int lane = 0; lane < 3; ++lane)
            if (hints[lane] == 1) expected_lane = lane;
        ASSERT_NE(expected_lane, -1) << "after " << notefall::played_bars;
        ASSERT_TRUE(notefall::chose_next_bars(lanes[expected_lane]));
        walk.push_back(notefall::playing_bars);
        notefall::played_bars = notefall::playing_bars;  // as the last release does
    }
    const std::vector<int> song = {1, 2, 3, 4, 41, 1, 2, 3, 4, 42, 5, 6, 61, 42, 5, 6, 62, 1};
    EXPECT_EQ(walk, song);
}

TEST_F(NotefallMelody, OneKeyModeAnyKeyBuildsTheWholeMelody) {
    notefall::one_key_mode = true;
    for (const char* key : {"Left", "Middle", "Right"}) {
        SCOPED_TRACE(key);
        // After segment 4 the Left lane starts nothing in the normal mode, so its success here
        // shows that the continuation table is bypassed.
        notefall::played_bars = 4;
        notefall::playing_bars = 42;
        EXPECT_TRUE(notefall::chose_next_bars(key));
        // The whole melody has no segment id, so the 42 set above must give way to 0.
        EXPECT_EQ(notefall::playing_bars, 0);
        EXPECT_EQ(notefall::melody.size(), 149u);
        EXPECT_TRUE(notefall::reprise);
    }
}

}  // namespace
