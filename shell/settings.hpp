// The player's choices kept between runs (the menu's volume and switches),
// as the text of the settings file. No file access here: desktop/settings_file
// reads and writes the file.
#pragma once

#include <cstddef>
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

}  // namespace shell
