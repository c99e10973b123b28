// The generated pictures, sounds and font: present, decodable, the sizes the
// game draws them at, in tune, notes quick to start without a click, walkable
// where the game needs it, and the same bytes on every run of the asset tool.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <queue>
#include <string>
#include <vector>

#include "base/common.hpp"

namespace fs = std::filesystem;

namespace {

// --- Pictures -------------------------------------------------------------

enum class Format { Jpeg, Png };

// What the game expects of a picture: its format and its size, exact or
// bounded.
struct PictureRule {
    std::string path;
    Format format;
    int min_w, min_h, max_w, max_h;
};

PictureRule exact(const std::string& path, Format f, int w, int h) {
    return {path, f, w, h, w, h};
}

std::vector<PictureRule> every_picture() {
    std::vector<PictureRule> rules;
    for (const char* name : {"main_menu", "background", "win_screen", "lose_screen"})
        rules.push_back(exact(std::string("images/") + name + ".jpg", Format::Jpeg, WIDTH, HEIGHT));
    rules.push_back(exact("images/background_mask.png", Format::Png, WIDTH, HEIGHT));
    // Two copies of the curtain meet in the middle of the window.
    rules.push_back({"images/curtain.jpg", Format::Jpeg, 800, 800, 4000, 4000});
    // Taller help pictures would cover the page buttons.
    for (int page = 1; page <= 5; ++page)
        rules.push_back({"images/instruction" + std::to_string(page) + ".jpg", Format::Jpeg, 200,
                         150, 420, 340});
    for (const char* facing : {"down_left", "down_right", "up_left", "up_right"})
        for (int frame = 1; frame <= 4; ++frame)
            rules.push_back({"images/zindi_" + std::string(facing) + std::to_string(frame) + ".png",
                             Format::Png, 56, 72, 72, 88});
    for (const char* colour : {"blue", "pink", "yellow", "brown"})
        for (const char* side : {"left", "right"})
            for (int frame = 1; frame <= 4; ++frame)
                rules.push_back({"images/munchbug_" + std::string(colour) + "_" + side + "_fly" +
                                     std::to_string(frame) + ".png",
                                 Format::Png, 55, 35, 75, 47});
    for (const char* stage : {"vignette_push", "vignette", "vignette_shrink"})
        for (int frame = 1; frame <= 8; ++frame)
            rules.push_back({"images/" + std::string(stage) + std::to_string(frame) + ".png",
                             Format::Png, 480, 480, 560, 560});
    return rules;
}

std::string first_bytes(const std::string& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Loads a picture as ARGB8888 so pixels can be read the same way whatever
// the file's own layout.
SurfacePtr load_argb(const std::string& path) {
    SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

Uint32 pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}
int alpha_at(const SDL_Surface* s, int x, int y) {
    return pixel(s, x, y) >> 24;
}

TEST(AssetsPictures, EveryPictureLoadsInItsFormatAndSize) {
    for (const PictureRule& rule : every_picture()) {
        SCOPED_TRACE(rule.path);
        ASSERT_TRUE(fs::exists(rule.path));
        // A real JPEG or PNG, not another format under the game's file name.
        std::string magic = first_bytes(rule.path, 4);
        if (rule.format == Format::Jpeg)
            EXPECT_EQ(magic.substr(0, 3), "\xFF\xD8\xFF");
        else
            EXPECT_EQ(magic, "\x89PNG");
        SurfacePtr picture(IMG_Load(rule.path.c_str()));
        ASSERT_TRUE(picture) << IMG_GetError();
        EXPECT_GE(picture->w, rule.min_w);
        EXPECT_GE(picture->h, rule.min_h);
        EXPECT_LE(picture->w, rule.max_w);
        EXPECT_LE(picture->h, rule.max_h);
    }
}

TEST(AssetsPictures, SpritesAreCutOutOnTransparency) {
    // Characters and the aura are drawn over the map: their corners must be
    // see-through and something must be drawn in them.
    for (const PictureRule& rule : every_picture()) {
        if (rule.format != Format::Png || rule.path == "images/background_mask.png") continue;
        SCOPED_TRACE(rule.path);
        SurfacePtr raw(IMG_Load(rule.path.c_str()));
        ASSERT_TRUE(raw);
        EXPECT_NE(raw->format->Amask, 0u) << "no alpha channel";
        SurfacePtr s = load_argb(rule.path);
        ASSERT_TRUE(s);
        EXPECT_EQ(alpha_at(s.get(), 0, 0), 0);
        EXPECT_EQ(alpha_at(s.get(), s->w - 1, s->h - 1), 0);
        int visible = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) visible += alpha_at(s.get(), x, y) > 10;
        EXPECT_GT(visible, 20);
    }
}

TEST(AssetsPictures, ZindiStandsOnHerFootPoint) {
    // The walk mask is tested at (x + 32, y + 70): her feet must be there in
    // every frame, or she would seem to float or sink into walls.
    for (const char* facing : {"down_left", "down_right", "up_left", "up_right"})
        for (int frame = 1; frame <= 4; ++frame) {
            std::string path =
                "images/zindi_" + std::string(facing) + std::to_string(frame) + ".png";
            SCOPED_TRACE(path);
            SurfacePtr s = load_argb(path);
            ASSERT_TRUE(s);
            int lowest = -1, left = s->w, right = -1;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alpha_at(s.get(), x, y) > 200) {
                        lowest = std::max(lowest, y);
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_NEAR(lowest, 70, 3);
            EXPECT_NEAR((left + right) / 2.0, 32, 4);
        }
}

// Total opacity of a picture, to follow the aura's growth and fading.
double total_alpha(const SDL_Surface* s) {
    double sum = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) sum += alpha_at(s, x, y);
    return sum;
}

double mean_difference(const SDL_Surface* a, const SDL_Surface* b) {
    double sum = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            Uint32 p = pixel(a, x, y), q = pixel(b, x, y);
            for (int shift = 0; shift < 32; shift += 8)
                sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                static_cast<int>((q >> shift) & 0xFF));
        }
    return sum / (a->w * a->h);
}

std::vector<SurfacePtr> aura_frames(const std::string& stage) {
    std::vector<SurfacePtr> frames;
    for (int frame = 1; frame <= 8; ++frame)
        frames.push_back(load_argb("images/" + stage + std::to_string(frame) + ".png"));
    return frames;
}

TEST(AssetsAura, RingLeavesZindiInPlainViewAndReachesTheFollowDistance) {
    for (const SurfacePtr& s : aura_frames("vignette")) {
        ASSERT_TRUE(s);
        int cx = s->w / 2, cy = s->h / 2;
        // Zindi's whole sprite round the centre stays nearly clear.
        for (int y = cy - 40; y <= cy + 40; y += 4)
            for (int x = cx - 32; x <= cx + 32; x += 4) ASSERT_LT(alpha_at(s.get(), x, y), 40);
        // The glowing rim, averaged all the way round, lies close to the
        // creatures' follow distance, 250.
        constexpr int ANGLES = 360;
        double brightest = 0;
        int at = 0;
        for (int r = 0; r < s->w / 2; ++r) {
            double sum = 0;
            for (int k = 0; k < ANGLES; ++k) {
                double a = 2 * M_PI * k / ANGLES;
                sum += alpha_at(s.get(), cx + static_cast<int>(std::lround(r * std::cos(a))),
                                cy + static_cast<int>(std::lround(r * std::sin(a))));
            }
            if (sum / ANGLES > brightest) brightest = sum / ANGLES, at = r;
        }
        EXPECT_GT(brightest, 80);
        EXPECT_NEAR(at, 250, 15);
    }
}

TEST(AssetsAura, PushGrowsShrinkFadesAndTheLoopHasNoSeam) {
    auto push = aura_frames("vignette_push");
    auto loop = aura_frames("vignette");
    auto shrink = aura_frames("vignette_shrink");
    for (int i = 1; i < 8; ++i) {
        EXPECT_GT(total_alpha(push[i].get()), total_alpha(push[i - 1].get())) << "push " << i;
        EXPECT_LT(total_alpha(shrink[i].get()), total_alpha(shrink[i - 1].get())) << "shrink " << i;
    }
    // The push ends where the loop starts.
    EXPECT_LT(mean_difference(push[7].get(), loop[0].get()), 1.0);
    // Going round from the last loop frame to the first is no bigger a step
    // than any step inside the loop.
    double largest_step = 0;
    for (int i = 1; i < 8; ++i)
        largest_step = std::max(largest_step, mean_difference(loop[i - 1].get(), loop[i].get()));
    EXPECT_GT(largest_step, 0.0) << "the loop does not move";
    EXPECT_LE(mean_difference(loop[7].get(), loop[0].get()), largest_step * 1.2);
}

// --- Captions on the win and lose screens -----------------------------------

// WCAG relative luminance of an sRGB colour.
double luminance(int r, int g, int b) {
    auto linear = [](int c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast_ratio(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// The caption's line box at size 50, bottom-centred on (500, 700) as the
// screens draw it.
SDL_Rect caption_box(const std::string& text) {
    if (TTF_WasInit() == 0) TTF_Init();
    TTF_Font* font = TTF_OpenFont("fonts/wellwaitfree.ttf", 50);
    if (!font) return {0, 0, 0, 0};
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    TTF_CloseFont(font);
    return {WIDTH / 2 - w / 2, HEIGHT - 100 - h, w, h};
}

// The colour made of the per-channel medians of the pixels in the box.
std::array<int, 3> median_colour(const SDL_Surface* s, const SDL_Rect& box) {
    std::array<std::vector<int>, 3> channels;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            Uint32 p = pixel(s, x, y);
            channels[0].push_back((p >> 16) & 0xFF);
            channels[1].push_back((p >> 8) & 0xFF);
            channels[2].push_back(p & 0xFF);
        }
    std::array<int, 3> median{};
    for (int c = 0; c < 3; ++c) {
        auto middle = channels[c].begin() + channels[c].size() / 2;
        std::nth_element(channels[c].begin(), middle, channels[c].end());
        median[c] = *middle;
    }
    return median;
}

TEST(AssetsCaptions, EachCaptionStandsOutThreeToOneFromTheGroundUnderIt) {
    struct Caption {
        const char* picture;
        const char* text;
        int r, g, b;  // the caption's fill colour
    };
    const Caption captions[] = {
        {"images/win_screen.jpg", "Звонград спасён!", 238, 155, 213},
        {"images/lose_screen.jpg", "Звонград обречён", 194, 141, 178},
    };
    for (const Caption& c : captions) {
        SurfacePtr s = load_argb(c.picture);
        ASSERT_TRUE(s) << c.picture;
        SDL_Rect box = caption_box(c.text);
        ASSERT_GT(box.w, 100) << "font did not open or measure";
        std::array<int, 3> ground = median_colour(s.get(), box);
        double ratio =
            contrast_ratio(luminance(c.r, c.g, c.b), luminance(ground[0], ground[1], ground[2]));
        std::printf("%s: ground under the caption (%d, %d, %d), contrast %.2f:1\n", c.picture,
                    ground[0], ground[1], ground[2], ratio);
        EXPECT_GE(ratio, 3.0) << c.picture;
    }
}

// --- The walk mask ----------------------------------------------------------

// The game never tests a foot point beyond these.
constexpr int MAX_FOOT_X = WIDTH - 5;
constexpr int MAX_FOOT_Y = HEIGHT - 5;
constexpr int START_FOOT_X = 532;
constexpr int START_FOOT_Y = 570;

// Pixels reachable on foot from the start, four-connected, over every pixel
// that is not opaque black.
std::vector<char> walkable_from_start(const SDL_Surface* mask) {
    std::vector<char> reached(WIDTH * HEIGHT, 0);
    auto walkable = [&](int x, int y) {
        return x >= 0 && y >= 0 && x <= MAX_FOOT_X && y <= MAX_FOOT_Y && x < mask->w &&
               y < mask->h && pixel(mask, x, y) != 0xFF000000u;
    };
    std::queue<std::pair<int, int>> todo;
    if (walkable(START_FOOT_X, START_FOOT_Y)) {
        reached[START_FOOT_Y * WIDTH + START_FOOT_X] = 1;
        todo.push({START_FOOT_X, START_FOOT_Y});
    }
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : steps) {
            int nx = x + d[0], ny = y + d[1];
            if (walkable(nx, ny) && !reached[ny * WIDTH + nx]) {
                reached[ny * WIDTH + nx] = 1;
                todo.push({nx, ny});
            }
        }
    }
    return reached;
}

TEST(AssetsMask, StartConnectsToTheForestBandAndTheMeadow) {
    SurfacePtr mask = load_argb("images/background_mask.png");
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->w, WIDTH);
    ASSERT_EQ(mask->h, HEIGHT);
    std::vector<char> reached = walkable_from_start(mask.get());
    ASSERT_TRUE(reached[START_FOOT_Y * WIDTH + START_FOOT_X]) << "the start is inside an obstacle";
    // Creatures leave below y = 700: across most of the width she must be
    // able to walk down there, at every height of the band.
    for (int y = 700; y <= MAX_FOOT_Y; y += 5) {
        int across = 0;
        for (int x = 0; x < WIDTH; ++x) across += reached[y * WIDTH + x];
        EXPECT_GE(across, WIDTH * 8 / 10) << "row " << y;
    }
    // And she must reach the creatures' home area, not only a corridor.
    int home = 0, home_total = 0;
    for (int y = 100; y <= 500; ++y)
        for (int x = 100; x <= 900; ++x) home += reached[y * WIDTH + x], ++home_total;
    EXPECT_GE(home, home_total * 8 / 10);
}

TEST(AssetsMask, ObstaclesAreOpaqueBlackAndTheRestIsNot) {
    // Soft grey edges would make walls walkable in steps; every mask pixel
    // is either exact opaque black or clearly something else.
    SurfacePtr mask = load_argb("images/background_mask.png");
    ASSERT_TRUE(mask);
    int black = 0, ambiguous = 0;
    for (int y = 0; y < mask->h; ++y)
        for (int x = 0; x < mask->w; ++x) {
            Uint32 p = pixel(mask.get(), x, y);
            int darkest = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            if (p == 0xFF000000u)
                ++black;
            else if (darkest < 64)
                ++ambiguous;
        }
    EXPECT_GT(black, 10000) << "the map shows obstacles; the mask must hold them";
    EXPECT_EQ(ambiguous, 0);
}

// --- Sounds -----------------------------------------------------------------

struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // first channel
};

struct VorbisFileCloser {
    void operator()(OggVorbis_File* f) const {
        ov_clear(f);
        delete f;
    }
};

Decoded decode(const std::string& path) {
    Decoded d;
    // Zeroed, so clearing it is safe even when opening fails early.
    std::unique_ptr<OggVorbis_File, VorbisFileCloser> file(new OggVorbis_File());
    if (ov_fopen(path.c_str(), file.get()) != 0) return d;
    vorbis_info* info = ov_info(file.get(), -1);
    d.rate = info->rate;
    d.channels = info->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(file.get(), &pcm, 4096, &section);
        if (n < 0) return d;
        if (n == 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    d.ok = true;
    return d;
}

double peak(const std::vector<float>& s, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, static_cast<double>(std::fabs(s[i])));
    return p;
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / std::max<size_t>(1, to - from));
}

// The fundamental by autocorrelation over lags for 150..1000 Hz: the
// shortest lag whose correlation comes near the best one, refined by a
// parabola through its neighbours.
double fundamental(const std::vector<float>& s, size_t from, size_t window, long rate) {
    int min_lag = static_cast<int>(rate / 1000);
    int max_lag = static_cast<int>(rate / 150);
    std::vector<double> r(max_lag + 2, 0);
    for (int lag = min_lag - 1; lag <= max_lag + 1; ++lag)
        for (size_t i = from; i < from + window; ++i) r[lag] += s[i] * s[i + lag];
    double best = *std::max_element(r.begin() + min_lag, r.begin() + max_lag + 1);
    for (int lag = min_lag; lag <= max_lag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            double shift = 0.5 * (a - c) / (a - 2 * b + c);
            return rate / (lag + shift);
        }
    return 0;
}

struct NotePitch {
    const char* name;
    double hz;
};
constexpr NotePitch NOTES[] = {{"a#3", 233.08}, {"c4", 261.63},  {"d4", 293.66}, {"d#4", 311.13},
                               {"e4", 329.63},  {"f4", 349.23},  {"g4", 392.00}, {"g#4", 415.30},
                               {"a4", 440.00},  {"a#4", 466.16}, {"c5", 523.25}};

const double MINUS_1_DBFS = std::pow(10.0, -1.0 / 20);

TEST(AssetsSounds, NotesAreInTuneAndBelowMinusOneDecibel) {
    for (const NotePitch& note : NOTES) {
        std::string path = std::string("sounds/") + note.name + ".ogg";
        SCOPED_TRACE(path);
        Decoded d = decode(path);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 44100);
        double seconds = static_cast<double>(d.samples.size()) / d.rate;
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 3.0);
        EXPECT_LT(peak(d.samples, 0, d.samples.size()), MINUS_1_DBFS);
        double f0 = fundamental(d.samples, d.rate / 2, 16384, d.rate);
        ASSERT_GT(f0, 0);
        EXPECT_NEAR(1200 * std::log2(f0 / note.hz), 0, 10) << "measured " << f0 << " Hz";
    }
}

TEST(AssetsSounds, NotesEndWithoutAClickAtEqualLoudness) {
    std::vector<double> levels;
    for (const NotePitch& note : NOTES) {
        std::string path = std::string("sounds/") + note.name + ".ogg";
        SCOPED_TRACE(path);
        Decoded d = decode(path);
        ASSERT_TRUE(d.ok);
        size_t edge = static_cast<size_t>(d.rate / 500);  // 2 ms
        EXPECT_LT(peak(d.samples, d.samples.size() - edge, d.samples.size()), 0.02);
        levels.push_back(20 * std::log10(rms(d.samples, d.rate / 4, d.rate)));
    }
    auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*loudest - *quietest, 2.0) << "loudness differs by more than 2 dB";
    EXPECT_GT(*quietest, -30.0);
}

// How a note begins, measured on the decoded file as the player hears it.
struct Onset {
    double peak = 0;         // the whole note's
    size_t first = 0;        // first sample above a floor 60 dB under the peak
    double to_minus_20 = 0;  // ms from there until |x| first reaches a tenth of the peak
    double first_level = 0;  // |x| of the first sample, as a share of the peak
    double steepest = 0;     // largest change between samples in the first ms, as a share
                             // of the largest one while the note is held
};

Onset onset_of(const Decoded& d) {
    const std::vector<float>& s = d.samples;
    Onset o;
    o.peak = peak(s, 0, s.size());
    if (o.peak <= 0) {  // a silent note breaks both rules
        o.to_minus_20 = o.first_level = o.steepest = HUGE_VAL;
        return o;
    }
    while (o.first < s.size() && std::fabs(s[o.first]) <= 0.001 * o.peak) ++o.first;
    size_t loud = o.first;
    while (loud < s.size() && std::fabs(s[loud]) < 0.1 * o.peak) ++loud;
    o.to_minus_20 = 1000.0 * static_cast<double>(loud - o.first) / d.rate;
    o.first_level = std::fabs(s[o.first]) / o.peak;
    auto steepest = [&](size_t from, size_t to) {
        double most = 0;
        // From the silence before the file's first sample, too.
        for (size_t i = from; i < std::min(to, s.size()); ++i)
            most = std::max(most, static_cast<double>(std::fabs(s[i] - (i ? s[i - 1] : 0.0f))));
        return most;
    };
    const size_t ms = static_cast<size_t>(d.rate / 1000);
    o.steepest = steepest(o.first, o.first + ms) / steepest(d.rate / 4, d.rate);
    return o;
}

// Every note file's onset, by the note's name.
std::vector<std::pair<std::string, Onset>> note_onsets() {
    std::vector<std::pair<std::string, Onset>> onsets;
    for (const NotePitch& note : NOTES) {
        Decoded d = decode(std::string("sounds/") + note.name + ".ogg");
        EXPECT_TRUE(d.ok) << note.name;
        if (d.ok) onsets.emplace_back(note.name, onset_of(d));
    }
    EXPECT_EQ(onsets.size(), std::size(NOTES));
    return onsets;
}

// A note answers its key at once: within 2 ms of its first sound it is no more
// than 20 dB under its peak (a 60 ms fade-in took 12-15 ms).
TEST(AssetsNoteOnset, EveryNoteReachesMinusTwentyDecibelsWithinTwoMilliseconds) {
    for (const auto& [name, o] : note_onsets()) {
        SCOPED_TRACE(name);
        std::printf("%s: -20 dB %.2f ms after its first sample\n", name.c_str(), o.to_minus_20);
        EXPECT_LE(o.to_minus_20, 2.0);
    }
}

// ...and yet rises from silence, without the step that clicks. Switched on at
// once, a note's first ms (as Vorbis smears it) holds changes between samples
// of a third to three times its steepest held ones, and most notes start at
// 2-8 % of their peak; the 4 ms rise stays under a tenth and 1 %.
TEST(AssetsNoteOnset, EveryNoteRisesFromSilenceWithoutAStep) {
    for (const auto& [name, o] : note_onsets()) {
        SCOPED_TRACE(name);
        std::printf("%s: first sample %.4f of the peak, first ms changes %.3f of the held ones\n",
                    name.c_str(), o.first_level, o.steepest);
        EXPECT_LE(o.first_level, 0.01);
        EXPECT_LE(o.steepest, 0.25);
    }
}

TEST(AssetsSounds, PauseIsShortSilenceAndJinglesLastTwoToFourSeconds) {
    Decoded pause = decode("sounds/pause.ogg");
    ASSERT_TRUE(pause.ok);
    EXPECT_LE(pause.samples.size(), static_cast<size_t>(pause.rate));
    EXPECT_LT(peak(pause.samples, 0, pause.samples.size()), 0.001);
    for (const char* jingle : {"sounds/win.ogg", "sounds/lose.ogg"}) {
        SCOPED_TRACE(jingle);
        Decoded d = decode(jingle);
        ASSERT_TRUE(d.ok);
        double seconds = static_cast<double>(d.samples.size()) / d.rate;
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 4.0);
        EXPECT_LT(peak(d.samples, 0, d.samples.size()), MINUS_1_DBFS);
        EXPECT_GT(rms(d.samples, 0, d.samples.size()), 0.03);
    }
}

// Whole-file levels, as a player hears one sound after another.
TEST(AssetsSounds, JinglesSoundThreeToSixDecibelsAboveANote) {
    double note_db = 0;
    for (const NotePitch& note : NOTES) {
        Decoded d = decode(std::string("sounds/") + note.name + ".ogg");
        ASSERT_TRUE(d.ok) << note.name;
        note_db += 20 * std::log10(rms(d.samples, 0, d.samples.size())) / std::size(NOTES);
    }
    for (const char* jingle : {"sounds/win.ogg", "sounds/lose.ogg"}) {
        Decoded d = decode(jingle);
        ASSERT_TRUE(d.ok) << jingle;
        double lift = 20 * std::log10(rms(d.samples, 0, d.samples.size())) - note_db;
        EXPECT_GE(lift, 3.0) << jingle;
        EXPECT_LE(lift, 6.0) << jingle;
    }
}

TEST(AssetsSounds, TheGamesMixerDecodesEverySound) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    std::vector<std::string> files = {"sounds/pause.ogg", "sounds/win.ogg", "sounds/lose.ogg"};
    for (const NotePitch& note : NOTES)
        files.push_back(std::string("sounds/") + note.name + ".ogg");
    for (const std::string& path : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << path;
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- Font -------------------------------------------------------------------

TEST(AssetsFont, OpensAndHasLatinAndCyrillicLetters) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont("fonts/wellwaitfree.ttf", 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (Uint32 letter : {Uint32{'A'}, Uint32{'S'}, Uint32{'D'}, Uint32{0x0416} /* Ж */,
                          Uint32{0x0451} /* ё */, Uint32{0x044B} /* ы */})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, letter)) << std::hex << letter;
    TTF_CloseFont(font);
}

TEST(AssetsFont, WordsStayApartUnderTheOutlineAtHelpTextSize) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont("fonts/wellwaitfree.ttf", 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    // The outline grows 2 pixels out of each word; at least 4 of the space
    // must remain between them.
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
    ASSERT_EQ(TTF_GlyphMetrics32(font, ' ', &min_x, &max_x, &min_y, &max_y, &advance), 0);
    EXPECT_GE(advance, 8);
    // The widened copy may not go under the original face's name.
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Zumbelo Text");
    TTF_CloseFont(font);
}

// --- Determinism -------------------------------------------------------------

std::map<std::string, std::string> read_tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("zumbelo_assets_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int run_tool(const fs::path& out) {
    std::string command = std::string("\"") + ASSET_TOOL_PATH + "\" \"" + out.string() + "\"";
    return std::system(command.c_str());
}

TEST(AssetsTool, TwoRunsWriteIdenticalBytes) {
    TempDir first("first"), second("second");
    ASSERT_EQ(run_tool(first.path()), 0);
    ASSERT_EQ(run_tool(second.path()), 0);
    auto a = read_tree(first.path());
    auto b = read_tree(second.path());
    ASSERT_EQ(a.size(), b.size());
    // Every picture the game opens is among them.
    for (const PictureRule& rule : every_picture()) EXPECT_EQ(a.count(rule.path), 1u) << rule.path;
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
    }
}

}  // namespace
