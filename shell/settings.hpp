// The player's choices kept between runs (the menu's volume and switches,
// fullscreen): their text, and the one keeper that reads them at start-up
// and stores each change. No file access here: each edge hands the keeper
// its own store, which only moves the text's bytes (a file on the desktop,
// local storage in the page); the keeper alone judges the text and words
// what is said about it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace shell {

// Defaults are the game's start-up state before anything was ever saved.
struct Settings {
    double volume = 0.5;   // 0..1 in steps of 0.1
    bool easy = false;     // "Проще"
    bool one_key = false;  // "Одинарный"
    bool fullscreen = false;
};

bool operator==(const Settings& a, const Settings& b);
inline bool operator!=(const Settings& a, const Settings& b) {
    return !(a == b);
}

// A settings text longer than this is not one the game wrote: ours is under
// 100 bytes, and hand edits add a few comments at most.
constexpr std::size_t MAX_SETTINGS_TEXT = 4096;  // bytes
constexpr std::size_t MAX_SETTINGS_LINE = 200;   // bytes, without the line end

// The file's text: comment lines, then one "key = value" line per setting.
// The volume is written rounded to the 0.1 grid, within 0..1.
std::string settings_text(const Settings& settings);

struct SettingsRead {
    Settings settings;
    std::string problem;  // one line; empty when the text was fine
};

// Reads a settings text. A damaged text gives the default settings, all of
// them, and a one-line reason; see the .cpp for what counts as damage.
SettingsRead read_settings_text(const std::string& text);

// The text to store after this run changed its choices from `before` to
// `now`, when `stored_now` is what the store holds at this moment (another
// instance of the game may have changed it since it was read). Only the keys
// whose values differ between before and now are written, in place on their
// line; a missing one is added at the end. Every other line stays as it is:
// comments, blank lines, a newer version's keys, the other instance's
// choices. A damaged stored text (a hand edit while the game runs) is
// mended rather than replaced: a known key with a bad value takes this run's
// value, a line that is not understood (no "key = value", a key in capitals,
// a key given twice) is kept as a comment; a text the change would take past
// MAX_SETTINGS_TEXT loses comment lines from its end. Only an empty or
// binary stored text, or one longer than MAX_SETTINGS_TEXT, is replaced by
// settings_text(now). `dropped` says, in
// one line, what was not kept as it was and why; "" when everything was.
struct MergedSettings {
    std::string text;
    std::string dropped;
};
MergedSettings merge_settings(const std::string& stored_now, const Settings& before,
                              const Settings& now);
// merge_settings' text alone.
std::string merge_settings_text(const std::string& stored_now, const Settings& before,
                                const Settings& now);

// The player's choices as the game holds them now; fullscreen belongs to the
// platform edge and is left false here.
Settings chosen_settings();
// Puts kept choices into effect, labels included; not fullscreen. After
// load_game.
void apply_settings(const Settings& settings);

// Where an edge keeps the text of the player's choices: the desktop a file,
// the page its local storage. It moves bytes and says where they live; its
// problems are bare reasons ("Permission denied"), which the keeper puts
// after `where` in its messages.
struct ChoicesStore {
    // The stored text into `text`, as it is (the keeper checks it, its size
    // included: a store may hand over only the first MAX_SETTINGS_TEXT + 1
    // bytes of a longer one); false when none is stored (first run) or it
    // cannot be read, with a one-line reason in `problem` in the latter case.
    std::function<bool(std::string& text, std::string& problem)> read;
    // Where the text lives, for messages ("settings file <path>").
    std::string where = "stored choices";
    // Replaces the stored text whole; false with a one-line reason.
    std::function<bool(const std::string& text, std::string& problem)> write;
    // Runs a change (read, merge, write) with the stored text held against
    // other instances of the game, so that two storing at the same moment
    // each keep the other's change. Empty where no other writer can come in
    // between (the page reads and writes its storage within one task).
    std::function<void(const std::function<void()>& change)> exclusively;
    // The edge's own part of the choices, fullscreen, as the window really is
    // now; empty where the edge keeps none (the page): then fullscreen is
    // neither stored from here nor applied.
    std::function<bool()> fullscreen;
    std::function<void(bool on)> set_fullscreen;
};

// The stored choices, read through the store and judged: the settings, and
// a one-line problem that names store.where when the store could not be
// read or its text is damaged (then the defaults, all of them). Nothing
// stored (the first run, or a store without read) gives the defaults and
// no problem.
SettingsRead read_choices(const ChoicesStore& store);

// Start-up, once the menu exists: reads the stored choices and puts them
// into effect (labels included; fullscreen through the store); a problem is
// said once on stderr ("zumbelo: ..."), and the defaults are used. Remembers
// what it read. A store without read and write keeps nothing (the edge has
// said why).
void load_choices(const ChoicesStore& store);
// After each handled event: when the choices differ from those last read or
// stored, stores only what this run changed, over the text stored now. A
// failure is said once; the game plays on, and the next change tries again
// with everything this run changed.
void save_choices();
// Start values: no store, nothing remembered (the program-wide reset calls it).
void init_settings();

}  // namespace shell
