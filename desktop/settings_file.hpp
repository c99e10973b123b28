// The settings file on disk: where it lives, reading it at start-up and
// writing it whenever the player changes a setting in the menu.
#pragma once

#include <string>

#include "shell/settings.hpp"

namespace desktop {

// $XDG_CONFIG_HOME/zumbelo/settings.txt when XDG_CONFIG_HOME is an absolute
// path, else $HOME/.config/zumbelo/settings.txt; empty when HOME is unset or
// relative too, and then settings are not kept (the caller says so once).
std::string settings_path();

// The saved settings. A missing file (the first run) gives the defaults and
// no problem. Anything else that keeps the file from being read as ours (a
// folder or a pipe in its place, a file over MAX_SETTINGS_TEXT, no
// permission, damaged text) gives the defaults and a one-line problem that
// names the path. Never blocks and never reads more than MAX_SETTINGS_TEXT
// + 1 bytes. An empty path (nowhere to keep settings) gives the defaults
// and no problem.
shell::Settings load_settings(const std::string& path, std::string& problem);

// Writes the settings so that the file is at every moment either the old one
// or the new one whole: a temporary file next to it is written, flushed to
// disk and renamed over it. Creates the missing folders (mode 0700). On
// failure returns false with a one-line problem and leaves no temporary file.
// An empty path fails too; the caller, having said once that settings are
// not kept, does not call this.
bool save_settings(const std::string& path, const shell::Settings& settings, std::string& problem);

// The settings file as the keeper of choices sees it, at settings_path();
// says once on stderr when there is nowhere to keep them.
shell::ChoicesStore settings_store();

}  // namespace desktop
