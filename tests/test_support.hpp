// Helpers shared by the tests: a clean program state and an off-screen frame.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "base/common.hpp"
#include "base/files.hpp"
#include "base/sound.hpp"
#include "desktop/desktop.hpp"
#include "desktop/system.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace test_support {

// Headless unless the one who runs the tests chose other drivers: before
// main(), so before any SDL_Init.
inline const bool dummy_drivers =
    (setenv("SDL_VIDEODRIVER", "dummy", 0) == 0) && (setenv("SDL_AUDIODRIVER", "dummy", 0) == 0);

// The player's kept choices of this machine never reach a test, nor does a
// test change them: a settings folder of this run's own.
inline const bool private_settings = [] {
    char folder[] = "/tmp/zumbelo-tests-XXXXXX";
    return mkdtemp(folder) && setenv("XDG_CONFIG_HOME", folder, 1) == 0;
}();

// Game files are opened as the desktop game opens them, also in tests that
// load pictures without a whole program.
inline const bool checked_game_files =
    (base::set_game_file_opener(desktop::open_checked_file), true);

// The colour of one pixel of a 32-bit surface.
inline SDL_Color pixel(SDL_Surface* s, int x, int y) {
    Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    SDL_Color c{};
    SDL_GetRGB(p, s->format, &c.r, &c.g, &c.b);
    return c;
}

inline bool same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The outlined text drawn the plain way, to compare the game's drawing with:
// the font opened, the text rendered in both colours, the outline blitted at
// the four diagonals, the letters on top.
inline void plain_text(SDL_Surface* target, const std::string& text, double size, Rgb color,
                       Rgb ocolor, Point position) {
    TTF_Font* font = TTF_OpenFont(ui::FONT_PATH, int(size));
    ASSERT_NE(font, nullptr) << TTF_GetError();
    SurfacePtr letters(
        TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255}));
    SurfacePtr outline(
        TTF_RenderUTF8_Blended(font, text.c_str(), {ocolor.r, ocolor.g, ocolor.b, 255}));
    TTF_CloseFont(font);
    const double x0 = position.x - letters->w / 2.0, y0 = position.y - letters->h;
    const double offsets[4][2] = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}};
    for (const auto& o : offsets) {
        SDL_Rect at{int(x0 + o[0]), int(y0 + o[1]), 0, 0};
        SDL_BlitSurface(outline.get(), nullptr, target, &at);
    }
    SDL_Rect at{int(x0), int(y0), 0, 0};
    SDL_BlitSurface(letters.get(), nullptr, target, &at);
}

// A mono 16-bit 44.1 kHz WAV in the test's temporary folder; returns its path.
inline std::string write_wav(const std::string& name, const std::vector<Sint16>& samples) {
    std::string path = ::testing::TempDir() + name + ".wav";
    const Uint32 bytes = static_cast<Uint32>(samples.size() * 2);
    auto u32 = [](std::ofstream& f, Uint32 v) { f.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, Uint16 v) { f.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    u32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);  // PCM
    u16(f, 1);  // mono
    u32(f, 44100);
    u32(f, 44100 * 2);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return path;
}

// The desktop's sound module, with the output it opens (the dummy driver's),
// in use for as long as it lives; sounds loaded meanwhile must go first.
class Mixer {
public:
    Mixer() {
        EXPECT_TRUE(ok()) << Mix_GetError();
        sound::use(&sounds_);
    }
    ~Mixer() { sound::use(nullptr); }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    bool ok() const { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }
    desktop::MixerSounds& sounds() { return sounds_; }

private:
    desktop::MixerSounds sounds_;
};

// A sound module that plays nothing and writes down what it is asked:
// "load PATH", "copy ID", "start ID VOLUME", "fade ID MS", "music VOLUME".
// Loading still opens the game file, so a missing one fails as it would.
class RecordingSounds : public sound::Module {
public:
    std::vector<std::string> calls;

    sound::SoundId load(const std::string& path) override {
        base::open_game_file(path);
        calls.push_back("load " + path);
        return next_++;
    }
    sound::SoundId copy(sound::SoundId same_file) override {
        calls.push_back("copy " + std::to_string(same_file));
        return next_++;
    }
    void unload(sound::SoundId) override {}
    void start(sound::SoundId sound, double volume) override {
        calls.push_back("start " + std::to_string(sound) + " " + number(volume));
    }
    void fade_out(sound::SoundId sound, int ms) override {
        calls.push_back("fade " + std::to_string(sound) + " " + std::to_string(ms));
    }
    void set_music_volume(double volume) override { calls.push_back("music " + number(volume)); }

    // Shortest form: 0.5, 1, 0.
    static std::string number(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

private:
    sound::SoundId next_ = 0;
};

// Every subsystem back to its start values, drawing into an off-screen frame
// of the window's size. Tests run in the build folder, next to the assets.
class ProgramState {
public:
    ProgramState() {
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        TTF_Init();
        frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
        shell::reset_program();
        base::screen = frame_.get();
    }
    ~ProgramState() {
        shell::reset_program();
        base::screen = nullptr;
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

private:
    SurfacePtr frame_;
};

inline SDL_Event key_event(Uint32 type, SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event quit_event() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

inline SDL_Event motion_event(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event button_event(int button, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace test_support
