/*
 * Keeps the C++ side of the page's sounds: it reads sound files, hands out ids and forwards each
 * request to the functions of web/sounds.js, which hold the sounds themselves. Only a flag per id
 * stays here, and the methods that take an id check it before anything reaches the script.
 * Decoding runs the other way: the script calls back into this code with a file's bytes and gets
 * the samples through zumbelo_sound_decoded.
 */
#include "web/sounds.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <stb_vorbis.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/common.hpp"
#include "base/files.hpp"

extern "C" {
// web/sounds.js
void zumbelo_sound_voices(int voices);
void zumbelo_sound_load(int id, const unsigned char* bytes, int size, const char* path);
void zumbelo_sound_copy(int id, int same_file);
void zumbelo_sound_unload(int id);
void zumbelo_sound_start(int id, double volume);
void zumbelo_sound_fade(int id, int ms);
void zumbelo_sound_decoded(int id, const short* samples, int frames, int channels, int rate);

// Called by web/sounds.js for a sound file the browser would not decode
// (Safari before 18.4 has no Ogg Vorbis): decodes it here and hands the
// samples over. Returns 0 when it cannot be decoded either.
EMSCRIPTEN_KEEPALIVE int zumbelo_decode_vorbis(int id, const unsigned char* bytes, int size) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes, size, &channels, &rate, &samples);
    // samples starts null, so freeing it is harmless when the decoder failed before allocating
    // anything.
    if (frames <= 0 || channels <= 0) {
        std::free(samples);
        return 0;
    }
    // The samples are freed right after this call, so the script must have taken its own copy by
    // the time it returns.
    zumbelo_sound_decoded(id, samples, frames, channels, rate);
    std::free(samples);
    return 1;
}
}

namespace web {

namespace {

std::vector<unsigned char> read_all(const std::string& path) {
    base::RWopsPtr file = base::open_game_file(path);
    const Sint64 size = SDL_RWsize(file.get());
    if (size <= 0) throw GameFileError("cannot load " + path + ": empty or unreadable");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (SDL_RWread(file.get(), bytes.data(), 1, bytes.size()) != bytes.size())
        throw GameFileError("cannot load " + path + ": " + SDL_GetError());
    return bytes;
}

}  // namespace

BrowserSounds::BrowserSounds() {
    zumbelo_sound_voices(sound::VOICES);
}

BrowserSounds::~BrowserSounds() {
    // Skips ids already unloaded, for which unload would throw out of a destructor.
    for (sound::SoundId id = 0; id < static_cast<sound::SoundId>(loaded_.size()); ++id)
        if (loaded_[id]) unload(id);
}

void BrowserSounds::check(sound::SoundId sound) const {
    if (sound < 0 || sound >= static_cast<sound::SoundId>(loaded_.size()) || !loaded_[sound])
        throw std::out_of_range("no loaded sound " + std::to_string(sound));
}

// Ids are indexes into loaded_, which never shrinks, so none is reused: after loading 0 and 1 and
// unloading 0, the next id is 2.
sound::SoundId BrowserSounds::add() {
    loaded_.push_back(true);
    return static_cast<sound::SoundId>(loaded_.size() - 1);
}

sound::SoundId BrowserSounds::load(const std::string& path) {
    // Read before add(), so a file that cannot be read throws without using up an id. The bytes
    // last only until load returns.
    const std::vector<unsigned char> bytes = read_all(path);
    const sound::SoundId id = add();
    // Decoded by the browser while the start-up goes on: a failure is the
    // page's to show, naming the file.
    zumbelo_sound_load(id, bytes.data(), static_cast<int>(bytes.size()), path.c_str());
    return id;
}

sound::SoundId BrowserSounds::copy(sound::SoundId same_file) {
    check(same_file);
    const sound::SoundId id = add();
    zumbelo_sound_copy(id, same_file);
    return id;
}

void BrowserSounds::unload(sound::SoundId sound) {
    check(sound);
    zumbelo_sound_unload(sound);
    loaded_[sound] = false;
}

void BrowserSounds::start(sound::SoundId sound, double volume) {
    check(sound);
    zumbelo_sound_start(sound, volume);
}

void BrowserSounds::fade_out(sound::SoundId sound, int ms) {
    check(sound);
    zumbelo_sound_fade(sound, ms);
}

}  // namespace web
