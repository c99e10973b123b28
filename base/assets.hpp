// The asset catalogue: every picture and sound loaded at start-up, and the
// rules for playing sounds at the program-wide volume.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/common.hpp"
#include "base/sound.hpp"

namespace assets {

// A sound of the catalogue, played through the platform's sound module
// (base/sound.hpp). Its volume applies to the next instance started, never to
// instances already sounding.
class Sound {
public:
    // Loads through the module in use; throws GameFileError, or StartupError
    // when there is no module.
    explicit Sound(const std::string& path);
    // A sound of its own with the samples of `same_file`, which was loaded
    // from the very file: no second decoding.
    static std::unique_ptr<Sound> copy_of(const Sound& same_file);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();

    void set_volume(double v);  // 0..1
    double get_volume() const { return volume_; }
    // Starts one instance at this sound's volume.
    void play();
    // Fades every instance of this sound still sounding to silence over ms.
    void fadeout(int ms);
    // The module's number for it.
    sound::SoundId id() const { return id_; }

private:
    explicit Sound(sound::SoundId id) : id_(id) {}
    sound::SoundId id_;
    double volume_ = 1.0;
};

// Pictures held for the whole run (converted to the window's pixel format
// when a window exists; the walk mask stays ARGB8888 so it can be read).
extern SurfacePtr bg_main_menu, bg_game, bg_game_mask, bg_win, bg_lose, bg_curtain;
extern SurfacePtr instr1, instr2, instr3, instr4, instr5;

// Keyed by note name, in load order; "pause" included.
extern std::vector<std::pair<std::string, std::unique_ptr<Sound>>> notes;
extern std::unique_ptr<Sound> hover_sound, click_sound, win_sound, lose_sound;

extern double volume;             // 0..1, applied at each start of a sound
extern std::string current_note;  // the note name last started by play_note

// Loads a picture; throws GameFileError naming the file and SDL_image's reason.
// PNGs keep per-pixel alpha; every picture is converted once to the format of
// `target` (the window surface), or to ARGB8888 when target is null.
SurfacePtr load_picture(const std::string& path, const SDL_Surface* target);

// The picture at `path`, decoded once and then shared by every creature,
// Zindi and the aura (same pixels as loading it anew each time).
Picture shared_picture(const std::string& path);

// The aura's three frame sets, "images/vignette1.png" to "images/vignette8.png"
// and likewise for the push and the shrink: built by the world, decoded ahead
// with the catalogue at start-up.
constexpr int AURA_FRAMES = 8;
extern const char* const AURA_STEMS[3];
std::vector<std::string> aura_frames(const std::string& stem);

// Every picture and sound of the catalogue, in the catalogue's order.
// group_done, when given, hears the name of each group as it is loaded:
// "backgrounds", "help pictures", "sounds", "font".
// decode_ahead: the catalogue's and the aura's pictures are decoded on a
// second thread meanwhile (not where there are no threads).
// menu_first: of the pictures, only the menu's background now; the others
// are left to load_next_picture (where nothing decodes ahead, so that the
// first frame is not held back by pictures it does not show).
void load_catalogue(const SDL_Surface* target, bool decode_ahead = true,
                    const std::function<void(const char*)>& group_done = nullptr,
                    bool menu_first = false);
// Loads the next picture load_catalogue left; false when none was left.
// Throws GameFileError.
bool load_next_picture();
// Drops everything loaded (before the media layer is shut down).
void unload_catalogue();
// Stops the thread that decodes pictures ahead once it has finished the
// picture in hand, and waits for it; first of all when start-up fails.
void stop_prefetch();
// Start values of volume and current_note.
void init_assets();

Sound& note_sound(const std::string& note);  // throws std::out_of_range
// Fades the current note over 100 ms and starts `note` at the current volume.
void play_note(const std::string& note);
// Sets the sound's volume to `volume` and starts it once.
void play_sound(Sound& sound);
// A button blip: play_sound, then fade it out over 200 ms at once.
void play_blip(Sound& sound);

}  // namespace assets
