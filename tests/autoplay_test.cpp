// Autoplay: the whole melody performed at the tempo through the shell's step.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"

namespace {

const double frame = 1 / 60.;  // seconds

class NotefallAutoplay : public ::testing::Test {
protected:
    void SetUp() override { shell::reset_program(); }

    // What switching autoplay on in the menu does to the engine.
    static void switch_on(bool one_key) {
        notefall::one_key_mode = one_key;
        notefall::reset_notefall();
        notefall::create_notefall();
    }
};

// One pass at a steady frame: its length in frames, the score in every frame,
// silent rests and every note heard on its own, equal neighbours included.
TEST_F(NotefallAutoplay, OnePassOfTheMelody) {
    struct Case {
        bool one_key;
        int frames;
    };
    for (const Case c : {Case{false, 2810}, Case{true, 2706}}) {
        SCOPED_TRACE(c.one_key ? "one-key make-up" : "make-up with rests");
        assets::init_assets();
        switch_on(c.one_key);
        const std::vector<notefall::Entry> melody = notefall::melody;
        std::vector<std::string> expected_notes;
        for (const auto& entry : melody)
            if (entry.key != "None") expected_notes.push_back(entry.note);

        std::vector<std::string> heard;
        std::string last_heard = assets::current_note;
        int frames = 0;
        bool wrapped = false;
        while (!wrapped && frames < 4000) {
            const int note = notefall::playing_note;
            notefall::score = -7;
            shell::notefall_autoplay(frame);
            ++frames;
            ASSERT_EQ(notefall::score, 100) << "frame " << frames;
            // Rests and note boundaries are silent.
            if (melody[note].key == "None" || notefall::playing_note != note) {
                ASSERT_EQ(assets::current_note, "pause") << "frame " << frames;
            }
            if (assets::current_note != last_heard && assets::current_note != "pause")
                heard.push_back(assets::current_note);
            last_heard = assets::current_note;
            wrapped = note == static_cast<int>(melody.size()) - 1 && notefall::playing_note == 0;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(heard, expected_notes);
        for (const auto& line : notefall::note_lines) EXPECT_FALSE(line.failed);
    }
}

TEST_F(NotefallAutoplay, EqualNotesInARowAreSeparatedByOnePauseFrame) {
    switch_on(false);
    std::vector<std::pair<std::string, int>> runs;  // sounding name, frames
    for (int i = 0; i < 49; ++i) {
        shell::notefall_autoplay(frame);
        if (runs.empty() || runs.back().first != assets::current_note)
            runs.emplace_back(assets::current_note, 0);
        ++runs.back().second;
    }
    // "d4" a beat (27.7 frames), then "d4" a sixth of a bar (18.5 frames).
    const std::vector<std::pair<std::string, int>> expected = {
        {"d4", 28}, {"pause", 1}, {"d4", 18}, {"pause", 1}, {"d#4", 1}};
    EXPECT_EQ(runs, expected);
}

TEST_F(NotefallAutoplay, PerformedNoteLineStaysAtTheBarAndShrinks) {
    switch_on(false);
    const double first_y = notefall::note_lines[0].y;
    const double second_y = notefall::note_lines[1].y;
    for (int i = 0; i < 12; ++i) shell::notefall_autoplay(frame);
    EXPECT_TRUE(notefall::note_lines[0].pressed);
    EXPECT_NEAR(notefall::note_lines[0].y, first_y, 1e-9);
    EXPECT_NEAR(notefall::note_lines[0].height, 60 - 12 * 130 * frame, 1e-9);
    EXPECT_NEAR(notefall::note_lines[1].y, second_y + 12 * 130 * frame, 1e-9);
}

TEST_F(NotefallAutoplay, LongFrameEndsTheNoteAtOnce) {
    switch_on(false);
    const double first_y = notefall::note_lines[0].y;
    // The first note lasts 0.4615 s; a frame of twice that ends it unheard.
    EXPECT_EQ(notefall::play_melody(2 * notefall::bar / 4), "pause");
    EXPECT_EQ(notefall::playing_note, 1);
    EXPECT_EQ(notefall::playing_time, 0);
    EXPECT_FALSE(notefall::note_lines[0].pressed);
    EXPECT_EQ(notefall::note_lines[0].y, first_y);
    EXPECT_EQ(notefall::play_melody(frame), "d4");
}

TEST_F(NotefallAutoplay, LoopRebuildsFromInitYOfThatMoment) {
    switch_on(true);
    ASSERT_EQ(notefall::note_lines[0].y, 705);
    // A game starts: the display now writes the game's geometry.
    notefall::bar_y = 400;
    notefall::init_y = 400;
    const size_t size = notefall::melody.size();
    int frames = 0;
    while (frames < 4000) {
        const int note = notefall::playing_note;
        shell::notefall_autoplay(frame);
        ++frames;
        if (note == static_cast<int>(size) - 1 && notefall::playing_note == 0) break;
    }
    EXPECT_EQ(frames, 2706);
    EXPECT_EQ(assets::current_note, "pause");
    ASSERT_EQ(notefall::note_lines.size(), size);
    EXPECT_EQ(notefall::note_lines[0].y, 400);
    EXPECT_NEAR(notefall::note_lines[1].y, 340, 1e-9);
    for (const auto& line : notefall::note_lines) ASSERT_FALSE(line.pressed);
    EXPECT_TRUE(notefall::playing_now);

    shell::notefall_autoplay(frame);
    EXPECT_EQ(assets::current_note, "d4");
}

TEST_F(NotefallAutoplay, EmptyMelodyStaysSilent) {
    notefall::score = 20;
    EXPECT_EQ(notefall::play_melody(frame), "pause");
    EXPECT_EQ(notefall::score, 100);
    EXPECT_TRUE(notefall::note_lines.empty());
}

}  // namespace
