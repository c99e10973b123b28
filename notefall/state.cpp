// The engine's variables, the lanes, the falling note lines and the full
// reset.
#include <cstddef>

#include "base/random.hpp"
#include "notefall/notefall.hpp"

namespace notefall {

const double bpm = 130;
const double beat = 60 / bpm;
const double bar = 4 * beat;

double bar_x, bar_y, bar_w, bar_h;
double init_x, init_y;
double score;
int easy_add;
bool one_key_mode;
const double note_moe = 15;
double waiting;
int playing_bars;
int played_bars;
bool reprise;
bool playing_now;
int playing_note;
std::vector<Entry> melody;
std::vector<NoteLine> note_lines;
double playing_time;
std::function<int(int lo, int hi)> random_int;

NoteLine::NoteLine(int position, double duration, double duration_before)
    : position(position), height(duration * size_ratio), y(init_y - duration_before * size_ratio) {}

NoteLine::BoxParams NoteLine::get_box_params() {
    // One-key mode plays every note in the middle lane; the move is kept so
    // the line does not jump back if the mode is left before a reset.
    if (one_key_mode) position = 2;
    return {{init_x + position * space_between, y}, {width, height}, position, failed};
}

void NoteLine::falling(double dt) {
    y += dt * size_ratio;
    // A held line keeps its bottom edge at the bar and is eaten from the top.
    if (pressed && height >= 0) {
        height -= dt * size_ratio;
        y -= dt * size_ratio;
    }
}

void init_notefall() {
    bar_x = 10;
    bar_y = 700;
    bar_w = 90;
    bar_h = 20;
    init_x = -5;
    init_y = 700 + bar_h / 4;
    easy_add = 0;
    one_key_mode = false;
    random_int = base::random_draw;
    reset_notefall();
}

const char* lane_of_key(SDL_Scancode key) {
    for (const LaneKey& lane : LANE_KEYS)
        if (lane.scancode == key) return lane.lane;
    return nullptr;
}

int lane_position(const std::string& key) {
    for (std::size_t i = 0; i < LANE_KEYS.size(); ++i)
        if (key == LANE_KEYS[i].lane) return static_cast<int>(i) + 1;
    return 0;
}

void note_lines_extend() {
    double before = 0;  // seconds of melody ahead of the entry
    for (const Entry& entry : melody) {
        const double duration = bar / entry.value;
        note_lines.emplace_back(lane_position(entry.key), duration, before);
        before += duration;
    }
}

void reset_notefall() {
    melody.clear();
    note_lines.clear();
    played_bars = 0;
    playing_bars = 0;
    playing_now = false;
    playing_note = 0;
    playing_time = 0;
    score = 0;
    waiting = 0;
    reprise = true;
}

BarBox get_playing_bar_box_params() {
    return {{bar_x, bar_y}, {bar_w, bar_h}};
}

}  // namespace notefall
