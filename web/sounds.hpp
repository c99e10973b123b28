// The page's sound module: the browser's own audio (web/sounds.js).
#pragma once

#include <string>
#include <vector>

#include "base/sound.hpp"

namespace web {

// Each sound's file handed to the browser to decode, once; each start a
// voice of the browser's own, at most sound::VOICES at once as on the
// desktop. The
// page's audio context (page.js) plays them; a sound not yet decoded, or
// started before the player first pressed anything, is not played.
class BrowserSounds : public sound::Module {
public:
    BrowserSounds();
    BrowserSounds(const BrowserSounds&) = delete;
    BrowserSounds& operator=(const BrowserSounds&) = delete;
    ~BrowserSounds() override;

    sound::SoundId load(const std::string& path) override;
    sound::SoundId copy(sound::SoundId same_file) override;
    void unload(sound::SoundId sound) override;
    void start(sound::SoundId sound, double volume) override;
    void fade_out(sound::SoundId sound, int ms) override;
    // The game plays no music.
    void set_music_volume(double) override {}

private:
    void check(sound::SoundId sound) const;  // throws std::out_of_range
    sound::SoundId add();
    std::vector<bool> loaded_;  // by id
};

}  // namespace web
