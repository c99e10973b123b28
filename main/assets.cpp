#include "main/assets.hpp"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace assets {

SurfacePtr bg_main_menu, bg_game, bg_game_mask, bg_win, bg_lose, bg_curtain;
SurfacePtr instr1, instr2, instr3, instr4, instr5;
std::vector<std::pair<std::string, std::unique_ptr<Sound>>> notes;
std::unique_ptr<Sound> hover_sound, click_sound, win_sound, lose_sound;
double volume = 0.5;
std::string current_note = "pause";

namespace {

// Decoded pictures by path, for the characters' frame sets.
std::map<std::string, Picture> picture_cache;

// The note files in catalogue order.
const char* const NOTE_NAMES[] = {"a#3", "a#4", "a4", "c4",  "c5", "d#4",
                                  "d4",  "e4",  "f4", "g#4", "g4", "pause"};

// Pictures decoded ahead on a second thread while the catalogue loads, so
// that start-up keeps both cores busy. Each is handed over when it is first
// asked for; one that failed to load fails then, with the message loading it
// at that moment would give. Whoever asks before the worker has reached a
// picture decodes the next ones itself instead of waiting.
class Prefetch {
public:
    explicit Prefetch(const std::vector<std::string>& paths) : items_(paths.size()) {
        for (std::size_t i = 0; i < paths.size(); ++i) items_[i].path = paths[i];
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
        if (!item->error.empty()) throw StartupError(item->error);
        return std::move(item->picture);
    }

    bool all_taken() const {
        return std::all_of(items_.begin(), items_.end(), [](const Item& i) { return i.taken; });
    }

private:
    struct Item {
        std::string path;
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
            item.picture = load_picture(item.path, nullptr);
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
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

std::unique_ptr<Prefetch> prefetch;

// The aura's frames, the largest pictures, in the order the aura asks for them.
std::vector<std::string> aura_paths() {
    std::vector<std::string> paths;
    for (const char* stem : {"vignette", "vignette_push", "vignette_shrink"})
        for (int i = 1; i <= 8; ++i)
            paths.push_back(std::string("images/") + stem + std::to_string(i) + ".png");
    return paths;
}

int to_mixer_volume(double v) {
    return static_cast<int>(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5);
}

}  // namespace

Sound::Sound(const std::string& path) {
    check_asset_file(path);
    chunk_ = Mix_LoadWAV(path.c_str());
    if (!chunk_) throw StartupError("cannot load " + path + ": " + Mix_GetError());
}

Sound::~Sound() {
    // Channels still playing this chunk must let go of it before it is freed.
    int channels = Mix_AllocateChannels(-1);
    for (int c = 0; c < channels; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk_) Mix_HaltChannel(c);
    Mix_FreeChunk(chunk_);
}

void Sound::set_volume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
}

int Sound::play() {
    // The volume belongs to the channel of this instance, set before it starts,
    // so later volume changes never reach instances already sounding.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return -1;
    Mix_Volume(channel, to_mixer_volume(volume_));
    return Mix_PlayChannel(channel, chunk_, 0);
}

void Sound::fadeout(int ms) {
    int channels = Mix_AllocateChannels(-1);
    for (int c = 0; c < channels; ++c) {
        if (!Mix_Playing(c) || Mix_GetChunk(c) != chunk_) continue;
        // The mixer ignores a fade on a silent channel; such an instance would
        // hold its channel for its whole length, so it ends when the fade would.
        if (Mix_Volume(c, -1) == 0)
            Mix_ExpireChannel(c, ms);
        else
            Mix_FadeOutChannel(c, ms);
    }
}

void check_asset_file(const std::string& path) {
    // Opened without blocking, so that a FIFO in a file's place cannot hang.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::string message = "cannot load " + path + ": " + std::strerror(error);
        if (error == ENOENT)
            message +=
                " (the game reads images/, sounds/ and fonts/ from the folder it is started in)";
        throw StartupError(message);
    }
    struct stat info {};
    const int status = fstat(fd, &info);
    const int error = errno;
    close(fd);
    if (status != 0) throw StartupError("cannot load " + path + ": " + std::strerror(error));
    if (!S_ISREG(info.st_mode)) throw StartupError("cannot load " + path + ": not a regular file");
    if (info.st_size > MAX_ASSET_BYTES)
        throw StartupError("cannot load " + path + ": " + std::to_string(info.st_size) +
                           " bytes, more than a game file can have (" +
                           std::to_string(MAX_ASSET_BYTES) + ")");
}

SurfacePtr load_picture(const std::string& path, const SDL_Surface* target) {
    check_asset_file(path);
    SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw) throw StartupError("cannot load " + path + ": " + IMG_GetError());
    bool has_alpha = raw->format->Amask != 0 || raw->format->palette != nullptr;
    SurfacePtr converted;
    if (target && !has_alpha)
        converted.reset(SDL_ConvertSurface(raw.get(), target->format, 0));
    else
        converted.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) throw StartupError("cannot convert " + path + ": " + SDL_GetError());
    if (has_alpha) SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_BLEND);
    return converted;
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

void load_catalogue(const SDL_Surface* target) {
    prefetch.reset();
    prefetch = std::make_unique<Prefetch>(aura_paths());
    bg_main_menu = load_picture("images/main_menu.jpg", target);
    bg_game = load_picture("images/background.jpg", target);
    // Read pixel by pixel by the walk test, so kept in one known format.
    bg_game_mask = load_picture("images/background_mask.png", nullptr);
    bg_win = load_picture("images/win_screen.jpg", target);
    bg_lose = load_picture("images/lose_screen.jpg", target);
    bg_curtain = load_picture("images/curtain.jpg", target);
    instr1 = load_picture("images/instruction1.jpg", target);
    instr2 = load_picture("images/instruction2.jpg", target);
    instr3 = load_picture("images/instruction3.jpg", target);
    instr4 = load_picture("images/instruction4.jpg", target);
    instr5 = load_picture("images/instruction5.jpg", target);

    notes.clear();
    for (const char* name : NOTE_NAMES)
        notes.emplace_back(name, std::make_unique<Sound>(std::string("sounds/") + name + ".ogg"));
    hover_sound = std::make_unique<Sound>("sounds/e4.ogg");
    click_sound = std::make_unique<Sound>("sounds/g4.ogg");
    win_sound = std::make_unique<Sound>("sounds/win.ogg");
    lose_sound = std::make_unique<Sound>("sounds/lose.ogg");
}

void stop_prefetch() {
    prefetch.reset();
}

void unload_catalogue() {
    // The decoding thread first: it must be gone before the media layer goes.
    stop_prefetch();
    for (SurfacePtr* p : {&bg_main_menu, &bg_game, &bg_game_mask, &bg_win, &bg_lose, &bg_curtain,
                          &instr1, &instr2, &instr3, &instr4, &instr5})
        p->reset();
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
