// The desktop's sound module on the real mixer (dummy audio driver): fading
// order, per-instance volume, silent sounds, and its own output lost and
// opened again.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "players/fake_clock.hpp"
#include "test_support.hpp"

namespace {

// A square wave, loud enough to be heard, one second unless told.
std::string write_tone(const std::string& name, double seconds = 1) {
    std::vector<Sint16> samples(static_cast<std::size_t>(44100 * seconds));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 8000 : -8000;
    return test_support::write_wav(name, samples);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        mixer = std::make_unique<test_support::Mixer>();
        ASSERT_TRUE(mixer->ok());
        std::string tone = write_tone("tone");
        assets::notes.clear();
        for (const char* name : {"pause", "d4", "e4"})
            assets::notes.emplace_back(name, std::make_unique<assets::Sound>(tone));
        assets::init_assets();
    }
    void TearDown() override {
        assets::notes.clear();
        mixer.reset();
    }

    static inline std::unique_ptr<test_support::Mixer> mixer;

    // The channels on which a sound is sounding, and whether each fades.
    static std::vector<int> channels_of(const std::string& note) {
        std::vector<int> found;
        const Mix_Chunk* chunk = mixer->sounds().chunk(assets::note_sound(note).id());
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) found.push_back(c);
        return found;
    }
};

TEST_F(SoundTest, NewNoteFadesThePreviousOneAndStartsAtTheCurrentVolume) {
    assets::play_note("d4");
    std::vector<int> d4 = channels_of("d4");
    ASSERT_EQ(d4.size(), 1u);
    EXPECT_EQ(Mix_FadingChannel(d4[0]), MIX_NO_FADING);
    EXPECT_EQ(Mix_Volume(d4[0], -1), MIX_MAX_VOLUME / 2);

    assets::volume = 1.0;
    assets::play_note("e4");
    EXPECT_EQ(assets::current_note, "e4");
    EXPECT_EQ(Mix_FadingChannel(d4[0]), MIX_FADING_OUT);
    EXPECT_EQ(Mix_Volume(d4[0], -1), MIX_MAX_VOLUME / 2)
        << "a later volume change never reaches an instance already sounding";
    std::vector<int> e4 = channels_of("e4");
    ASSERT_EQ(e4.size(), 1u);
    EXPECT_EQ(Mix_Volume(e4[0], -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_FadingChannel(e4[0]), MIX_NO_FADING);
}

TEST_F(SoundTest, RepeatingTheCurrentNoteFadesTheOldInstanceAndStartsANewOne) {
    assets::play_note("d4");
    assets::play_note("d4");
    std::vector<int> d4 = channels_of("d4");
    ASSERT_EQ(d4.size(), 2u);
    int fading = 0;
    for (int c : d4) fading += Mix_FadingChannel(c) == MIX_FADING_OUT;
    EXPECT_EQ(fading, 1);
}

TEST_F(SoundTest, SilentVolumeStillStartsTheSound) {
    assets::volume = 0;
    assets::play_note("e4");
    std::vector<int> e4 = channels_of("e4");
    ASSERT_EQ(e4.size(), 1u);
    EXPECT_EQ(Mix_Volume(e4[0], -1), 0);
}

// Polls, since the mixer ends sounds on its own thread.
bool becomes_true(const std::function<bool()>& condition, Uint32 within_ms) {
    const Uint32 end = SDL_GetTicks() + within_ms;
    while (!condition()) {
        if (SDL_TICKS_PASSED(SDL_GetTicks(), end)) return false;
        SDL_Delay(10);
    }
    return true;
}

// A channel at volume 0 ignores fade requests; its instance must still end
// with its fade, or silent sounds fill every channel for their whole length.
TEST_F(SoundTest, FadedSoundsEndAtEveryVolumeAndFreeTheirChannels) {
    const std::string long_tone = write_tone("long_tone", 4);
    assets::notes.clear();
    for (const char* name : {"pause", "d4", "e4"})
        assets::notes.emplace_back(name, std::make_unique<assets::Sound>(long_tone));
    for (double v : {0.0, 0.1, 1.0}) {
        SCOPED_TRACE(v);
        assets::volume = v;
        assets::play_note("d4");
        assets::play_note("e4");
        EXPECT_TRUE(becomes_true([] { return channels_of("d4").empty(); }, 2000))
            << "the faded note still sounds";
        Mix_HaltChannel(-1);
    }

    // Far more silent notes and blips than there are channels, as a player
    // leaning on the keys at volume 0 makes them.
    assets::volume = 0;
    for (int i = 0; i < 4 * Mix_AllocateChannels(-1); ++i) {
        assets::play_note(i % 2 ? "d4" : "e4");
        assets::play_blip(assets::note_sound("pause"));
    }
    EXPECT_TRUE(becomes_true([] { return Mix_Playing(-1) <= 1; }, 2000))
        << "only the last note may still sound";
    assets::volume = 0.5;
    assets::play_note("d4");
    int heard = 0;
    for (int c : channels_of("d4")) heard += Mix_Volume(c, -1) == MIX_MAX_VOLUME / 2;
    EXPECT_EQ(heard, 1) << "the next sound found no free channel";
}

TEST_F(SoundTest, MissingSoundNamesTheFile) {
    try {
        assets::Sound missing("sounds/no_such_note.ogg");
        FAIL() << "expected a start-up error";
    } catch (const GameFileError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/no_such_note.ogg"), std::string::npos);
    }
}

}  // namespace

namespace {

// While the sound output is lost the mixer is closed: notes, blips and the
// sounds' release go on silently instead of touching freed channels.
TEST_F(SoundTest, WithTheOutputLostSoundsGoOnSilently) {
    assets::play_note("d4");
    Mix_CloseAudio();
    assets::play_note("e4");  // fades d4, starts e4
    EXPECT_EQ(assets::current_note, "e4");
    assets::play_blip(assets::note_sound("pause"));
    assets::notes.clear();  // each sound halts its channels as it goes
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512), 0) << Mix_GetError();
}

}  // namespace

namespace {

SDL_Event device_event(Uint32 type, Uint32 which, bool capture = false) {
    SDL_Event e{};
    e.type = type;
    e.adevice.which = which;
    e.adevice.iscapture = capture ? 1 : 0;
    return e;
}

// The module's own sound output: opened with the game's voices, and when it
// goes away (the sound server stopped) closed, said so and opened again,
// with the music volume it had. Other devices coming and going, a
// microphone's included, change nothing and say nothing.
TEST(SoundOutputTest, OnlyTheOutputsRemovalReopensIt) {
    struct Case {
        const char* what;
        SDL_Event event;
        const char* said;
    };
    const Case cases[] = {
        {"a device added", device_event(SDL_AUDIODEVICEADDED, 2), ""},
        {"a microphone removed", device_event(SDL_AUDIODEVICEREMOVED, 2, true), ""},
        {"a device never opened removed", device_event(SDL_AUDIODEVICEREMOVED, 0), ""},
        {"the output removed", device_event(SDL_AUDIODEVICEREMOVED, 2),
         "zumbelo: the sound output went away; trying to open it again\n"
         "zumbelo: the sound output is back\n"},
    };
    desktop::MixerSounds sounds;
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Mix_AllocateChannels(-1), sound::VOICES);
    sounds.set_music_volume(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        sounds.handle(c.event);
        sounds.retry();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_FALSE(sounds.lost());
        EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(Mix_AllocateChannels(-1), sound::VOICES) << "reopened with the game's voices";
        EXPECT_EQ(Mix_VolumeMusic(-1), 38) << "and its music volume";
    }
}

// An output that cannot be opened again is tried about once a second, not
// at every frame, until it is back.
TEST(SoundOutputTest, ALostOutputIsTriedAgainAboutOnceASecond) {
    players::FakeClock clock;
    desktop::MixerSounds sounds([&clock] { return clock.now(); });
    // The sound server gone: the audio layer down, and no driver to bring it up.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "none such", SDL_HINT_OVERRIDE);
    testing::internal::CaptureStderr();
    sounds.handle(device_event(SDL_AUDIODEVICEREMOVED, 2));
    EXPECT_TRUE(sounds.lost());
    // Back from now on: only a try finds it.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    for (double ms : {0.0, 500.0, 990.0}) {
        SCOPED_TRACE(ms);
        clock.advance_to(ms);
        sounds.retry();
        EXPECT_TRUE(sounds.lost()) << "tried again before the second was up";
    }
    clock.advance_to(1000);
    sounds.retry();
    EXPECT_FALSE(sounds.lost());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zumbelo: the sound output went away; trying to open it again\n"
              "zumbelo: the sound output is back\n");
    EXPECT_EQ(Mix_AllocateChannels(-1), sound::VOICES);
}

}  // namespace
