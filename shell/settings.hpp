// The player's choices kept between runs (the menu's volume and switches),
// as the text of the settings file. No file access here: desktop/settings_file
// reads and writes the file.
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

// Where an edge keeps the text of the player's choices: the desktop a file,
// the page its local storage, a Windows build its own place.
struct ChoicesStore {
    // The stored text into `text`; false when none is stored (first run) or
    // it cannot be read, with a one-line reason in `problem` in the latter case.
    std::function<bool(std::string& text, std::string& problem)> read;
    // Replaces the stored text whole; false with a one-line reason.
    std::function<bool(const std::string& text, std::string& problem)> write;
    // The edge's own part of the choices, fullscreen, as the window really is
    // now; empty where the edge keeps none (the page): then fullscreen is
    // neither stored from here nor applied.
    std::function<bool()> fullscreen;
    std::function<void(bool on)> set_fullscreen;
};
// Start-up, once the menu exists: reads the stored choices and puts them
// into effect (labels included; fullscreen through the store); a problem is
// said once on stderr. Remembers what it read.
void keep_choices_from_last_run(const ChoicesStore& store);
// After each handled event: when the choices differ from those last read or
// stored, stores only what this run changed, over the text stored now.
// A failure is said once; the game plays on.
void keep_choices();
// Start values: no store, nothing remembered.
void init_settings();

}  // namespace shell
