/*
 * Hands out game files as owned SDL streams through one replaceable function pointer; the size
 * check here covers only the fallback, so an installed opener must make its own.
 */
#include "base/files.hpp"

#include "base/common.hpp"

namespace base {

RWopsPtr open_portably(const std::string& path) {
    RWopsPtr stream(SDL_RWFromFile(path.c_str(), "rb"));
    if (!stream) throw GameFileError("cannot load " + path + ": " + SDL_GetError());
    const Sint64 size = SDL_RWsize(stream.get());
    // 4194304 bytes still pass, 4194305 do not; the throw closes the stream through its owner.
    if (size > MAX_GAME_FILE_BYTES)
        throw GameFileError("cannot load " + path + ": " + std::to_string(size) +
                            " bytes, more than a game file can have (" +
                            std::to_string(MAX_GAME_FILE_BYTES) + ")");
    return stream;
}

namespace {

// Read without a lock, also on the picture-decoding thread, so set it before load_catalogue starts
// that thread.
GameFileOpener opener = nullptr;

}  // namespace

void set_game_file_opener(GameFileOpener new_opener) {
    opener = new_opener;
}

RWopsPtr open_game_file(const std::string& path) {
    return opener ? opener(path) : open_portably(path);
}

}  // namespace base
