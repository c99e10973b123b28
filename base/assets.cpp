#include "base/assets.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "base/files.hpp"
#include "base/pixels.hpp"

namespace assets {

SurfacePtr bg_main_menu, bg_game, bg_game_mask, bg_win, bg_lose, bg_curtain;
SurfacePtr instr1, instr2, instr3, instr4, instr5;
std::vector<std::pair<std::string, std::unique_ptr<Sound>>> notes;
std::unique_ptr<Sound> hover_sound, click_sound, win_sound, lose_sound;
double volume = 0.5;
std::string current_note = "pause";

const char* const AURA_STEMS[3] = {"vignette", "vignette_push", "vignette_shrink"};

std::vector<std::string> aura_frames(const std::string& stem) {
    std::vector<std::string> paths;
    for (int i = 1; i <= AURA_FRAMES; ++i)
        paths.push_back("images/" + stem + std::to_string(i) + ".png");
    return paths;
}

namespace {

// Decoded pictures by path, for the characters' frame sets.
std::map<std::string, Picture> picture_cache;

// The note files in catalogue order.
const char* const NOTE_NAMES[] = {"a#3", "a#4", "a4", "c4",  "c5", "d#4",
                                  "d4",  "e4",  "f4", "g#4", "g4", "pause"};

// A picture to decode and the surface whose format it takes (load_picture).
struct PictureToLoad {
    std::string path;
    const SDL_Surface* target;
};

// Pictures decoded ahead on a second thread while the catalogue loads, so
// that start-up keeps both cores busy. Each is handed over when it is first
// asked for; one that failed to load fails then, with the message loading it
// at that moment would give. Whoever asks before the worker has reached a
// picture decodes the next ones itself instead of waiting.
class Prefetch {
public:
    explicit Prefetch(const std::vector<PictureToLoad>& pictures) : items_(pictures.size()) {
        std::vector<Uint32> formats = {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                                       SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_PIXELFORMAT_RGB888};
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            items_[i].path = pictures[i].path;
            items_[i].target = pictures[i].target;
            const SDL_Surface* target = pictures[i].target;
            if (target &&
                std::find(formats.begin(), formats.end(), target->format->format) == formats.end())
                formats.push_back(target->format->format);
        }
        // SDL keeps one description per pixel format, shared by every surface
        // of that format and made and freed under a lock of SDL's own. Made
        // here, before the worker starts, and held until it has stopped, the
        // descriptions both threads read are never made or freed while both
        // run, which also keeps the thread checker's view of them exact.
        for (Uint32 format : formats)
            if (SDL_PixelFormat* held = SDL_AllocFormat(format)) held_formats_.push_back(held);
        // SDL works out the processor's features on first use, without a
        // lock: a thread reading them while the other is part-way through
        // sees too few, and a sound loaded then finds no sample converter.
        SDL_SIMDGetAlignment();
        worker_ = std::thread([this] {
            while (!stopping_ && decode_next()) {
            }
            // SDL keeps its error message per thread; give back this one's.
            SDL_TLSCleanup();
        });
    }
    // Finishes the picture in hand, decodes no more: when start-up fails, the
    // rest would only delay the error and race the media layer's shut-down.
    ~Prefetch() {
        stopping_ = true;
        worker_.join();
        for (SDL_PixelFormat* held : held_formats_) SDL_FreeFormat(held);
    }
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;

    // The picture at `path` when it is one of this set (each is given once);
    // throws StartupError when it could not be loaded.
    std::optional<SurfacePtr> take(const std::string& path) {
        auto item = std::find_if(items_.begin(), items_.end(),
                                 [&](const Item& i) { return i.path == path && !i.taken; });
        if (item == items_.end()) return std::nullopt;
        while (!is_done(*item))
            if (!decode_next()) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return item->done; });
            }
        item->taken = true;
        if (!item->error.empty()) throw GameFileError(item->error);
        return std::move(item->picture);
    }

    bool all_taken() const {
        return std::all_of(items_.begin(), items_.end(), [](const Item& i) { return i.taken; });
    }

private:
    struct Item {
        std::string path;
        const SDL_Surface* target = nullptr;
        SurfacePtr picture;
        std::string error;  // the load's message when it failed
        bool done = false;  // guarded by mutex_
        bool taken = false;
    };

    bool is_done(const Item& item) {
        std::lock_guard<std::mutex> lock(mutex_);
        return item.done;
    }

    // Claims the next picture nobody has begun and decodes it; false when
    // every picture has been claimed.
    bool decode_next() {
        const std::size_t i = next_++;
        if (i >= items_.size()) return false;
        Item& item = items_[i];
        try {
            item.picture = load_picture(item.path, item.target);
        } catch (const std::exception& e) {
            item.error = e.what();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            item.done = true;
        }
        changed_.notify_all();
        return true;
    }

    std::vector<Item> items_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::vector<SDL_PixelFormat*> held_formats_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

std::unique_ptr<Prefetch> prefetch;

// The catalogue's pictures in its order: the backgrounds, then the help
// pictures. All but the walk mask take the window's format.
struct CataloguePicture {
    SurfacePtr* picture;
    const char* path;
    bool window_format;
};
const std::vector<CataloguePicture> BACKGROUNDS = {
    {&bg_main_menu, "images/main_menu.jpg", true},
    {&bg_game, "images/background.jpg", true},
    // Read pixel by pixel by the walk test, so kept in one known format.
    {&bg_game_mask, "images/background_mask.png", false},
    {&bg_win, "images/win_screen.jpg", true},
    {&bg_lose, "images/lose_screen.jpg", true},
    {&bg_curtain, "images/curtain.jpg", true},
};
const std::vector<CataloguePicture> HELP_PICTURES = {
    {&instr1, "images/instruction1.jpg", true}, {&instr2, "images/instruction2.jpg", true},
    {&instr3, "images/instruction3.jpg", true}, {&instr4, "images/instruction4.jpg", true},
    {&instr5, "images/instruction5.jpg", true},
};

// Every picture start-up decodes, in the order it asks for them: the
// catalogue's, then the aura's frames, the largest.
std::vector<PictureToLoad> startup_pictures(const SDL_Surface* target) {
    std::vector<PictureToLoad> pictures;
    for (const auto* group : {&BACKGROUNDS, &HELP_PICTURES})
        for (const CataloguePicture& p : *group)
            pictures.push_back({p.path, p.window_format ? target : nullptr});
    for (const char* stem : AURA_STEMS)
        for (const std::string& path : aura_frames(stem)) pictures.push_back({path, nullptr});
    return pictures;
}

sound::Module& sound_module() {
    sound::Module* module = sound::module();
    if (!module) throw StartupError("no sound module to load sounds with");
    return *module;
}

}  // namespace

Sound::Sound(const std::string& path) : id_(sound_module().load(path)) {}

std::unique_ptr<Sound> Sound::copy_of(const Sound& same_file) {
    return std::unique_ptr<Sound>(new Sound(sound_module().copy(same_file.id_)));
}

Sound::~Sound() {
    if (sound::Module* module = sound::module()) module->unload(id_);
}

void Sound::set_volume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
}

void Sound::play() {
    if (sound::Module* module = sound::module()) module->start(id_, volume_);
}

void Sound::fadeout(int ms) {
    if (sound::Module* module = sound::module()) module->fade_out(id_, ms);
}

SurfacePtr load_picture(const std::string& path, const SDL_Surface* target) {
    SurfacePtr raw(IMG_Load_RW(base::open_game_file(path).release(), 1));
    if (!raw) throw GameFileError("cannot load " + path + ": " + IMG_GetError());
    bool has_alpha = raw->format->Amask != 0 || raw->format->palette != nullptr;
    SurfacePtr picture =
        base::converted(raw.get(), target && !has_alpha ? target->format->format
                                                        : Uint32(SDL_PIXELFORMAT_ARGB8888));
    if (!picture) throw GameFileError("cannot convert " + path + ": " + SDL_GetError());
    if (has_alpha) SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    return picture;
}

Picture shared_picture(const std::string& path) {
    auto found = picture_cache.find(path);
    if (found != picture_cache.end()) return found->second;
    std::optional<SurfacePtr> ahead = prefetch ? prefetch->take(path) : std::nullopt;
    if (prefetch && prefetch->all_taken()) prefetch.reset();
    Picture picture((ahead ? std::move(*ahead) : load_picture(path, nullptr)).release(),
                    SurfaceDeleter());
    picture_cache.emplace(path, picture);
    return picture;
}

namespace {

// The catalogue's pictures load_catalogue left for later, in catalogue
// order, and the surface whose format they take.
std::vector<const CataloguePicture*> pictures_later;
const SDL_Surface* later_target = nullptr;

}  // namespace

void load_catalogue(const SDL_Surface* target, bool decode_ahead,
                    const std::function<void(const char*)>& group_done, bool menu_first) {
    auto done = [&group_done](const char* group) {
        if (group_done) group_done(group);
    };
    prefetch.reset();
    pictures_later.clear();
    later_target = target;
    if (decode_ahead) prefetch = std::make_unique<Prefetch>(startup_pictures(target));
    // Taken in order, so the first picture that cannot be loaded is the one
    // that fails, whichever thread decoded it.
    auto take = [target](const CataloguePicture& p) {
        const SDL_Surface* format = p.window_format ? target : nullptr;
        std::optional<SurfacePtr> ahead = prefetch ? prefetch->take(p.path) : std::nullopt;
        *p.picture = ahead ? std::move(*ahead) : load_picture(p.path, format);
    };
    for (const auto* group : {&BACKGROUNDS, &HELP_PICTURES}) {
        for (const CataloguePicture& p : *group) {
            if (menu_first && p.picture != &bg_main_menu)
                pictures_later.push_back(&p);
            else
                take(p);
        }
        done(group == &BACKGROUNDS ? "backgrounds" : "help pictures");
    }

    notes.clear();
    for (const char* name : NOTE_NAMES)
        notes.emplace_back(name, std::make_unique<Sound>(std::string("sounds/") + name + ".ogg"));
    // The e4 and g4 notes' files.
    hover_sound = Sound::copy_of(note_sound("e4"));
    click_sound = Sound::copy_of(note_sound("g4"));
    win_sound = std::make_unique<Sound>("sounds/win.ogg");
    lose_sound = std::make_unique<Sound>("sounds/lose.ogg");
    done("sounds");
}

bool load_next_picture() {
    if (pictures_later.empty()) return false;
    const CataloguePicture& p = *pictures_later.front();
    *p.picture = load_picture(p.path, p.window_format ? later_target : nullptr);
    pictures_later.erase(pictures_later.begin());
    return true;
}

void stop_prefetch() {
    prefetch.reset();
}

void unload_catalogue() {
    // The decoding thread first: it must be gone before the media layer goes.
    stop_prefetch();
    pictures_later.clear();
    for (const auto* group : {&BACKGROUNDS, &HELP_PICTURES})
        for (const CataloguePicture& p : *group) p.picture->reset();
    notes.clear();
    hover_sound.reset();
    click_sound.reset();
    win_sound.reset();
    lose_sound.reset();
    picture_cache.clear();
}

void init_assets() {
    volume = 0.5;
    current_note = "pause";
}

Sound& note_sound(const std::string& note) {
    for (auto& [name, sound] : notes)
        if (name == note) return *sound;
    throw std::out_of_range("no sound for note " + note);
}

void play_note(const std::string& note) {
    // Without a loaded catalogue (rule tests) only the bookkeeping happens.
    if (!notes.empty()) {
        note_sound(current_note).fadeout(100);
        Sound& sound = note_sound(note);
        sound.set_volume(volume);
        sound.play();
    }
    current_note = note;
}

void play_sound(Sound& sound) {
    sound.set_volume(volume);
    sound.play();
}

void play_blip(Sound& sound) {
    play_sound(sound);
    sound.fadeout(200);
}

}  // namespace assets
