// The game's sounds: the melody's notes, the pause, and the win and lose
// jingles, synthesised and written as Ogg Vorbis.
#pragma once

#include <filesystem>

namespace audio {

void make_sounds(const std::filesystem::path& folder);

}  // namespace audio
