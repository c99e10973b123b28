// The song's segments, the two make-ups of the whole melody and the choice of
// the next segment.
#include <stdexcept>
#include <utility>

#include "notefall/notefall.hpp"

namespace notefall {

namespace {

// Each entry holds the note to sound, the divisor of bar that gives its length, and its lane key:
// a 4 lasts bar / 4 seconds, twice as long as an 8.
const std::vector<Entry> bars1 = {
    {"d4", 4, "Left"},   {"d4", 6, "Left"},   {"d#4", 16, "Middle"}, {"d4", 8, "Left"},
    {"c4", 8, "Left"},   {"a#3", 8, "Left"},  {"d4", 8, "Left"},     {"f4", 4, "Middle"},
    {"g4", 4, "Middle"}, {"f4", 2, "Middle"},
};

const std::vector<Entry> bars2 = {
    {"d4", 4, "Left"},    {"d4", 6, "Left"},  {"d#4", 16, "Middle"}, {"d4", 8, "Left"},
    {"c4", 8, "Left"},    {"a#3", 8, "Left"}, {"c4", 8, "Left"},     {"d4", 4, "Left"},
    {"d#4", 4, "Middle"}, {"c4", 2, "Left"},
};

const std::vector<Entry> bars3 = {
    {"d#4", 4, "Middle"}, {"d#4", 6, "Middle"}, {"d4", 16, "Left"}, {"d#4", 8, "Middle"},
    {"d4", 8, "Left"},    {"c4", 8, "Left"},    {"d4", 8, "Left"},  {"d#4", 4, "Middle"},
    {"a#4", 4, "Right"},  {"a4", 2, "Right"},
};

const std::vector<Entry> bars4 = {
    {"a4", 16, "Right"},   {"a#4", 16, "Right"}, {"c5", 16, "Right"},  {"a#4", 16, "Right"},
    {"a4", 16, "Right"},   {"g4", 16, "Middle"}, {"f4", 16, "Middle"}, {"e4", 16, "Middle"},
    {"f4", 8, "Middle"},   {"f4", 16, "Middle"}, {"g4", 16, "Middle"}, {"f4", 16, "Middle"},
    {"d#4", 16, "Middle"}, {"d4", 16, "Left"},   {"c4", 16, "Left"},   {"d4", 8, "Left"},
    {"d#4", 8, "Middle"},  {"f4", 8, "Middle"},  {"g4", 8, "Middle"},
};

// With a single entry, the first judged release already ends the segment and makes 41 the value of
// played_bars.
const std::vector<Entry> bars41 = {{"f4", 2, "Middle"}};

const std::vector<Entry> bars42 = {{"g#4", 2, "Right"}};

const std::vector<Entry> bars5 = {
    {"g4", 8, "Middle"}, {"a#4", 8, "Right"},  {"g4", 8, "Middle"}, {"a#4", 8, "Right"},
    {"g4", 8, "Middle"}, {"d#4", 4, "Middle"}, {"f4", 8, "Middle"}, {"a#4", 8, "Right"},
    {"f4", 8, "Middle"}, {"a#4", 8, "Right"},  {"f4", 8, "Middle"}, {"d4", 6, "Left"},
};

const std::vector<Entry> bars6 = {
    {"d#4", 16, "Middle"}, {"f4", 4, "Middle"}, {"e4", 4, "Middle"},  {"d#4", 8, "Middle"},
    {"c4", 4, "Left"},     {"d4", 8, "Left"},   {"a#3", 8, "Middle"},
};

const std::vector<Entry> bars61 = {{"d#4", 8, "Middle"}, {"f4", 8, "Middle"}, {"g4", 8, "Middle"}};

const std::vector<Entry> bars62 = {
    {"d4", 16, "Left"},   {"f4", 16, "Middle"}, {"a#4", 16, "Right"}, {"g4", 16, "Middle"},
    {"f4", 16, "Middle"}, {"d4", 16, "Left"},   {"a#3", 8, "Left"},
};

// Segment 5 with a breath before its first and its seventh note; only the
// autoplay make-up uses it.
const std::vector<Entry> bars5a = {
    {"pause", 8, "None"}, {"g4", 8, "Middle"}, {"a#4", 8, "Right"},  {"g4", 8, "Middle"},
    {"a#4", 8, "Right"},  {"g4", 8, "Middle"}, {"d#4", 4, "Middle"}, {"pause", 8, "None"},
    {"f4", 8, "Middle"},  {"a#4", 8, "Right"}, {"f4", 8, "Middle"},  {"a#4", 8, "Right"},
    {"f4", 8, "Middle"},  {"d4", 6, "Left"},
};

// The closing phrase of the autoplay make-up.
const std::vector<Entry> bars63 = {{"pause", 8, "None"}, {"c4", 4, "Left"}};

// The song in its own order, each phrase once per occurrence.
const std::vector<const std::vector<Entry>*> one_key_make_up = {
    &bars1,  &bars2, &bars3, &bars4,  &bars41, &bars1, &bars2, &bars3,  &bars4,
    &bars42, &bars5, &bars6, &bars61, &bars42, &bars5, &bars6, &bars62,
};
// Differs from one_key_make_up only in taking bars5a for bars5 and in ending with bars63, which
// gives 155 entries instead of 149.
const std::vector<const std::vector<Entry>*> make_up_with_rests = {
    &bars1,  &bars2,  &bars3, &bars4,  &bars41, &bars1,  &bars2, &bars3,  &bars4,
    &bars42, &bars5a, &bars6, &bars61, &bars42, &bars5a, &bars6, &bars62, &bars63,
};

// What one lane key starts after a finished segment: the segment id (0 for
// nothing) and whether the choice changes reprise.
struct Choice {
    // At 0, chose_next_bars returns false and judge_press takes the key as a wrong one.
    int segment = 0;
    // Empty leaves reprise as it was, which is not the same as setting it to false.
    std::optional<bool> reprise_to{};
};

// One row for each value of played_bars that has a continuation. A hint is nonzero exactly where
// the same lane's choice starts a segment, so choices and both hint arrays must be changed
// together.
struct Continuation {
    int played;                      // the segment just finished, 0 for the song's start
    std::array<Choice, 3> choices;   // by lane Left, Middle, Right
    std::array<int, 3> hints;        // while reprise is true
    std::array<int, 3> hints_later;  // while reprise is false
};

// After segment 4, for example, Middle starts 41 and clears reprise, while Right starts 42 and
// sets it. Rows are found by their first number, so their order is free but that number must stay
// unique.
const Continuation continuations[] = {
    {0, {{{1}, {}, {}}}, {1, 0, 0}, {1, 0, 0}},
    {41, {{{1}, {}, {}}}, {1, 0, 0}, {1, 0, 0}},
    {62, {{{1}, {}, {}}}, {1, 0, 0}, {1, 0, 0}},
    {1, {{{2}, {}, {}}}, {1, 0, 0}, {1, 0, 0}},
    {2, {{{1}, {3}, {}}}, {2, 1, 0}, {2, 1, 0}},
    {3, {{{1}, {}, {4}}}, {2, 0, 1}, {2, 0, 1}},
    {4, {{{}, {41, false}, {42, true}}}, {0, 1, 2}, {0, 2, 1}},
    {42, {{{}, {5}, {}}}, {0, 1, 0}, {0, 1, 0}},
    {5, {{{}, {6}, {}}}, {0, 1, 0}, {0, 1, 0}},
    {6, {{{62, true}, {61, false}, {}}}, {2, 1, 0}, {1, 2, 0}},
    {61, {{{}, {41}, {42}}}, {0, 2, 1}, {0, 2, 1}},
};

// The result points into the constant table and stays valid; it is null when no row matches, which
// both callers check.
const Continuation* continuation_after(int played) {
    for (const Continuation& row : continuations)
        if (row.played == played) return &row;
    return nullptr;
}

}  // namespace

// Returns a reference to the constant table itself, so callers copy it before changing anything. 0
// means "nothing" in the continuations and throws here like any unknown id.
const std::vector<Entry>& segment(int id) {
    switch (id) {
        case 1:
            return bars1;
        case 2:
            return bars2;
        case 3:
            return bars3;
        case 4:
            return bars4;
        case 41:
            return bars41;
        case 42:
            return bars42;
        case 5:
            return bars5;
        case 6:
            return bars6;
        case 61:
            return bars61;
        case 62:
            return bars62;
        default:
            throw std::out_of_range("no melody segment " + std::to_string(id));
    }
}

// Copies the phrases one after another, so the caller owns the result and the tables stay
// untouched.
std::vector<Entry> whole_melody(bool one_key) {
    std::vector<Entry> whole;
    for (const std::vector<Entry>* phrase : one_key ? one_key_make_up : make_up_with_rests)
        whole.insert(whole.end(), phrase->begin(), phrase->end());
    return whole;
}

// Without an id it loads the whole melody: chose_next_bars does so in one-key mode, and
// play_melody does so to loop at the end.
void create_notefall(std::optional<int> specific_bars) {
    // Looked up first, so an unknown id throws before anything changes.
    std::vector<Entry> notes = specific_bars ? segment(*specific_bars) : whole_melody(one_key_mode);
    playing_note = 0;
    playing_now = true;
    melody = std::move(notes);
    // Lines of a finished segment stay here while melody is empty. They must go before the new
    // ones come, because playing_note indexes melody and note_lines alike.
    note_lines.clear();
    note_lines_extend();
}

// Goes by played_bars, which changes only when a segment ends or the idle reset clears it, so
// during a segment the answer still belongs to the choice that started it.
std::array<int, 3> possible_next_bars() {
    const Continuation* row = continuation_after(played_bars);
    if (!row) return {0, 0, 0};
    return reprise ? row->hints : row->hints_later;
}

// Called when a press finds melody empty. On false, played_bars and reprise are unchanged, so the
// next press chooses from the same row again.
bool chose_next_bars(const std::string& key) {
    // play_key_up copies this into played_bars at the end. In one-key mode it stays 0, so the
    // finished song leads back to the row for the song's start.
    playing_bars = 0;
    if (one_key_mode) {
        create_notefall();
        return true;
    }
    const int lane = lane_position(key);
    const Continuation* row = continuation_after(played_bars);
    if (row && lane != 0) {
        // Lanes count from 1 and 0 means no lane, hence the check above and the - 1: after segment
        // 4, "Right" is lane 3 and picks choices[2], segment 42.
        const Choice& choice = row->choices[lane - 1];
        playing_bars = choice.segment;
        if (choice.segment != 0 && choice.reprise_to) reprise = *choice.reprise_to;
    }
    if (playing_bars == 0) return false;
    create_notefall(playing_bars);
    return true;
}

}  // namespace notefall
