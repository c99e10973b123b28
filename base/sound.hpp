// The sound module: how a platform plays the catalogue's sounds. The rules of
// playing (`volume` at each start, the note player's fades) are the
// catalogue's; a module only loads, starts and fades. The desktop mixes with
// SDL_mixer, the page hands its sounds to the browser's own audio, and the
// tests record the calls.
#pragma once

#include <string>

namespace sound {

// A loaded sound, as its module numbers them.
using SoundId = int;

// How many instances sound at once on every edge (the desktop's mixer
// channels, the page's voices); a start beyond them is dropped. SDL_mixer's
// own default, which the game was tuned with.
constexpr int VOICES = 8;

class Module {
public:
    virtual ~Module() = default;
    // Loads the sound of a game file, read through base::open_game_file.
    // Throws GameFileError naming the file when it cannot be had.
    virtual SoundId load(const std::string& path) = 0;
    // A sound of its own with the samples of `same_file`: fading one never
    // touches the instances of the other.
    virtual SoundId copy(SoundId same_file) = 0;
    // Drops a loaded sound, silencing its instances first.
    virtual void unload(SoundId sound) = 0;
    // Starts one instance at `volume` (0..1), on top of any already sounding;
    // later changes of the volume never reach it. Dropped when every voice
    // the module has is busy.
    virtual void start(SoundId sound, double volume) = 0;
    // Fades every instance of `sound` still sounding to silence over `ms`,
    // then stops it.
    virtual void fade_out(SoundId sound, int ms) = 0;
    // The music channel's volume (0..1); the game plays no music.
    virtual void set_music_volume(double volume) = 0;
};

// The module the catalogue plays through, set by the start-up from the
// platform edge; nullptr (the start) plays nothing and loads nothing.
void use(Module* module);
Module* module();

}  // namespace sound
