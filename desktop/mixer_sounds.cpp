// The sound module of the desktop and Windows: its sound output, and
// SDL_mixer's chunks and channels, one channel per instance.
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/files.hpp"
#include "desktop/desktop.hpp"

namespace desktop {

namespace {

// Small, so a key's note is heard promptly (about 12 ms at 44.1 kHz).
constexpr int DEFAULT_AUDIO_BUFFER_FRAMES = 512;
// How often a lost sound output is tried again.
constexpr std::chrono::seconds RETRY_EVERY{1};

// While the sound output is lost and the mixer closed, SDL_mixer still
// counts its channels but has freed them: nothing may touch a channel then.
bool mixer_open() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

int to_mixer_volume(double v) {
    return static_cast<int>(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5);
}

int open_channels() {
    return mixer_open() ? Mix_AllocateChannels(-1) : 0;
}

}  // namespace

int audio_buffer_frames() {
    const char* asked = std::getenv("ZUMBELO_AUDIO_BUFFER");
    if (!asked || !*asked) return DEFAULT_AUDIO_BUFFER_FRAMES;
    for (int frames : {256, 512, 1024})
        if (std::to_string(frames) == asked) return frames;
    // Said once per process, however often the output is opened.
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "zumbelo: ZUMBELO_AUDIO_BUFFER must be 256, 512 or 1024; using %d\n",
                     DEFAULT_AUDIO_BUFFER_FRAMES);
    told = true;
    return DEFAULT_AUDIO_BUFFER_FRAMES;
}

MixerSounds::MixerSounds(std::function<Clock::time_point()> now) : now_(std::move(now)) {
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (open_mixer(reason)) return;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        reason = SDL_GetError();
    }
    std::fprintf(stderr, "zumbelo: no audio device (%s); playing without sound\n", reason.c_str());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw StartupError(std::string("cannot start even silent audio: ") + SDL_GetError());
    if (!open_mixer(reason)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw StartupError("cannot start even silent audio: " + reason);
    }
}

MixerSounds::~MixerSounds() {
    for (sound::SoundId id = 0; id < static_cast<sound::SoundId>(chunks_.size()); ++id)
        if (chunks_[id]) unload(id);
    if (!lost_) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSounds::open_mixer(std::string& reason) {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, audio_buffer_frames()) != 0) {
        reason = Mix_GetError();
        return false;
    }
    // Each opening starts again from the mixer's own channels and volume.
    Mix_AllocateChannels(sound::VOICES);
    set_music_volume(music_volume_);
    return true;
}

void MixerSounds::handle(const SDL_Event& event) {
    // Only an opened device's removal carries its id; 0 is another device
    // gone (an unused headset unplugged), and the game opens only the mixer's.
    if (event.type != SDL_AUDIODEVICEREMOVED || event.adevice.iscapture ||
        event.adevice.which == 0 || lost_)
        return;
    std::fprintf(stderr, "zumbelo: the sound output went away; trying to open it again\n");
    Mix_CloseAudio();
    lost_ = true;
    next_try_ = now_();
    retry();
}

void MixerSounds::retry() {
    if (!lost_ || now_() < next_try_) return;
    std::string reason;
    if (open_mixer(reason)) {
        lost_ = false;
        std::fprintf(stderr, "zumbelo: the sound output is back\n");
        return;
    }
    // Silent meanwhile: the sounds have no channel to start on.
    next_try_ = now_() + RETRY_EVERY;
}

sound::SoundId MixerSounds::add_chunk(Mix_Chunk* chunk) {
    chunks_.push_back(chunk);
    return static_cast<sound::SoundId>(chunks_.size() - 1);
}

Mix_Chunk* MixerSounds::at(sound::SoundId sound) const {
    if (sound < 0 || sound >= static_cast<sound::SoundId>(chunks_.size()) || !chunks_[sound])
        throw std::out_of_range("no loaded sound " + std::to_string(sound));
    return chunks_[sound];
}

const Mix_Chunk* MixerSounds::chunk(sound::SoundId sound) const {
    return at(sound);
}

sound::SoundId MixerSounds::load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(base::open_game_file(path).release(), 1);
    if (!chunk) throw GameFileError("cannot load " + path + ": " + Mix_GetError());
    return add_chunk(chunk);
}

sound::SoundId MixerSounds::copy(sound::SoundId same_file) {
    const Mix_Chunk* from = at(same_file);
    // Allocated as SDL_mixer allocates a loaded chunk, so Mix_FreeChunk frees it.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    auto* samples = static_cast<Uint8*>(SDL_malloc(from->alen ? from->alen : 1));
    if (!chunk || !samples) {
        SDL_free(chunk);
        SDL_free(samples);
        throw std::bad_alloc();
    }
    std::memcpy(samples, from->abuf, from->alen);
    *chunk = *from;
    chunk->abuf = samples;
    chunk->allocated = 1;
    return add_chunk(chunk);
}

void MixerSounds::unload(sound::SoundId sound) {
    Mix_Chunk* chunk = at(sound);
    // Channels still playing this chunk must let go of it before it is freed.
    const int channels = open_channels();
    for (int c = 0; c < channels; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) Mix_HaltChannel(c);
    Mix_FreeChunk(chunk);
    chunks_[sound] = nullptr;
}

void MixerSounds::start(sound::SoundId sound, double volume) {
    Mix_Chunk* chunk = at(sound);
    // The volume belongs to the channel of this instance, set before it starts,
    // so later volume changes never reach instances already sounding.
    if (!mixer_open()) return;
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;
    Mix_Volume(channel, to_mixer_volume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerSounds::fade_out(sound::SoundId sound, int ms) {
    Mix_Chunk* chunk = at(sound);
    const int channels = open_channels();
    for (int c = 0; c < channels; ++c) {
        if (!Mix_Playing(c) || Mix_GetChunk(c) != chunk) continue;
        // The mixer ignores a fade on a silent channel; such an instance would
        // hold its channel for its whole length, so it ends when the fade would.
        if (Mix_Volume(c, -1) == 0)
            Mix_ExpireChannel(c, ms);
        else
            Mix_FadeOutChannel(c, ms);
    }
}

void MixerSounds::set_music_volume(double volume) {
    // Kept for the next opening of a lost output.
    music_volume_ = volume;
    Mix_VolumeMusic(to_mixer_volume(volume));
}

}  // namespace desktop
