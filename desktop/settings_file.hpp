// The settings file on disk: where it lives, reading it at start-up and
// writing it whenever the player changes a setting in the menu. The keeper
// of the choices (shell/settings) reads and writes it through
// settings_file_store.
#pragma once

#include <string>

#include "shell/settings.hpp"

namespace desktop {

// $XDG_CONFIG_HOME/zumbelo/settings.txt when XDG_CONFIG_HOME is an absolute
// path, else $HOME/.config/zumbelo/settings.txt; empty when HOME is unset or
// relative too, and then settings are not kept (the caller says so once).
std::string settings_path();
// Why settings_path() is empty, for that one line: neither variable is set,
// or neither is an absolute path.
std::string no_settings_path_reason();

// The file's text as it is: false when there is none (an empty path, or no
// file: the first run), and no problem. Anything else that keeps the file
// from being read (a folder or a pipe in its place, a file over
// MAX_SETTINGS_TEXT, no permission) gives false and a one-line problem that
// names the path. Never blocks and never reads more than MAX_SETTINGS_TEXT
// + 1 bytes.
bool read_settings_file(const std::string& path, std::string& text, std::string& problem);

// Replaces the file's text so that the file is at every moment either the
// old one or the new one whole: a temporary file next to it is written,
// flushed to disk and renamed over it. The file keeps its permissions (a new
// one is the player's alone, 0600). Creates the missing folders (mode 0700).
// On failure returns false with a one-line problem and leaves no temporary
// file. An empty path fails too; the caller, having said once that settings
// are not kept, does not call this.
bool write_settings_file(const std::string& path, const std::string& text, std::string& problem);

// The saved settings: read_settings_file, then its text read as settings. A
// missing file (the first run) or an empty path gives the defaults and no
// problem; an unreadable file or damaged text gives the defaults and a
// one-line problem that names the path.
shell::Settings load_settings(const std::string& path, std::string& problem);
// write_settings_file with the text of these settings.
bool save_settings(const std::string& path, const shell::Settings& settings, std::string& problem);

// The keeper's store over the file at path: read and write, damaged text
// being a problem that names the file. Without fullscreen, which is the
// window's. An empty path gives a store that keeps nothing.
shell::ChoicesStore settings_file_store(const std::string& path);

// A save killed halfway leaves its temporary file beside the settings file.
// Removes those older than STALE_TEMPORARY (a save takes milliseconds; a
// younger one may be another instance's save in progress): only regular
// files named as write_settings_file names them, never through a symlink.
// Silent: at worst a file stays till the next start.
constexpr long STALE_TEMPORARY = 60;  // seconds
void remove_stale_temporaries(const std::string& path);

}  // namespace desktop
