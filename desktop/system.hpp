// What the desktop edge asks of the operating system: game files and the
// settings file. Declared once here; each system's folder defines it all
// (posix/ on Linux, windows/ on Windows), the build taking desktop/ whole
// and one of them. Each folder also gives the program's entry, main, which
// calls run_program (desktop.hpp). Nothing here names a type of either
// system.
#pragma once

#include <functional>
#include <string>

#include "base/common.hpp"
#include "base/files.hpp"
#include "shell/settings.hpp"

namespace desktop {

// A game file opened once, without waiting (a pipe or a device in a file's
// place cannot hang the game), checked to be a regular file within
// base::MAX_GAME_FILE_BYTES, and handed on as a stream read through that
// same opening: a file swapped in after the check is never read. A missing
// file's reason says whether its folder is there (a damaged installation)
// or not (the game started away from its files). Throws GameFileError. The
// edge hands it to the start-up, which installs it as base::open_game_file.
base::RWopsPtr open_checked_file(const std::string& path);

// Where the player's choices are kept: a file in the player's own settings
// folder (on POSIX $XDG_CONFIG_HOME/zumbelo/settings.txt, else
// $HOME/.config/zumbelo/settings.txt; on Windows
// %APPDATA%\zumbelo\settings.txt). Empty when the system says of no such
// folder, and then the choices are not kept (the caller says so once).
std::string settings_path();
// Why settings_path() is empty, for that one line.
std::string no_settings_path_reason();

// The settings file's bytes, for the keeper's store (desktop.hpp,
// settings_file_store), which judges none of them: a problem here is a bare
// reason ("Permission denied", "not a regular file"), the store saying
// where.
//
// The text as it is. False and no problem when there is no file (the first
// run). Anything else in the file's place (a folder, a pipe, no permission)
// gives false and a problem. Never waits, and never reads more than
// shell::MAX_SETTINGS_TEXT + 1 bytes: a longer file comes back cut there,
// for the keeper to find too long.
bool read_settings_file(const std::string& path, std::string& text, std::string& problem);
// Replaces the text so that the file is at every moment the old one or the
// new one whole, even when the game is killed or the machine stops halfway:
// the text goes to a temporary file beside it, on disk before it takes the
// file's place. Missing folders are made, the player's alone. A file the
// player has opened to others or closed further stays so, and a new one is
// the player's alone (on POSIX the old file's mode, a new one 0600; on
// Windows the folder's permissions, which in %APPDATA% are the player's).
// On POSIX a settings file that is a symbolic link stays one: the file it
// names is written. On failure, false with a problem, and no temporary file
// is left.
bool write_settings_file(const std::string& path, const std::string& text, std::string& problem);
// Runs change (read, merge, write) holding a lock against every other
// instance of the game, through a lock file beside the settings, so that
// two storing at once each keep the other's change. Best effort: where the
// lock cannot be had the change is still made.
void with_settings_locked(const std::string& path, const std::function<void()>& change);

// A save killed halfway leaves its temporary file beside the settings file.
// Removes those older than STALE_TEMPORARY (a save takes milliseconds; a
// younger one may be another instance's save in progress): only regular
// files named as the store names them, never through a link. Silent: at
// worst a file stays till the next start.
constexpr long STALE_TEMPORARY = 60;  // seconds
void remove_stale_temporaries(const std::string& path);

}  // namespace desktop
