// Opening a game file: the one way every picture, sound and the font is read.
// A platform edge that knows its files better hands its own opener over.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace base {

// The most bytes any game file may have: ten times the largest the asset tool
// makes, so a damaged or wrong file is refused before a decoder reads it.
constexpr long MAX_GAME_FILE_BYTES = 4L * 1024 * 1024;

struct RWopsCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsCloser>;

// Opens `path` (relative to the working directory) once, checks the opened
// file (a regular file, a link to one is fine, of at most
// MAX_GAME_FILE_BYTES) and returns a stream over that very file, so what was
// checked is what the decoder reads. Throws GameFileError naming the file and
// the reason (the system's own when it cannot be opened).
RWopsPtr open_game_file(const std::string& path);

// Through SDL alone, for platforms whose files cannot be swapped or be
// anything but plain files (the browser's are packed into the page), with
// the size check. Throws GameFileError.
RWopsPtr open_portably(const std::string& path);

// What open_game_file does, as the platform edge provides it. Until one is
// set (or after nullptr), SDL's portable opening with the size check serves.
using GameFileOpener = RWopsPtr (*)(const std::string& path);
void set_game_file_opener(GameFileOpener opener);

}  // namespace base
