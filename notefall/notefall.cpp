// Stand-in until the engine lands.
#include "notefall/notefall.hpp"

#include <random>

namespace notefall {

// Keeps the engine's shared state in namespace variables, which init_notefall puts to their start
// values. It has to run before a NoteLine is built, because the constructor reads init_y at that
// moment. The key, autoplay and per-frame functions answer with constants and leave the state
// alone.
const double bpm = 130;
// At 130 beats per minute a beat is 60 / 130, about 0.46 seconds, and a bar about 1.85.
const double beat = 60 / bpm;
const double bar = 4 * beat;
double bar_x, bar_y, bar_w, bar_h, init_x, init_y, score;
int easy_add;
bool one_key_mode;
const double note_moe = 15;
double waiting;
int playing_bars, played_bars;
bool reprise, playing_now;
int playing_note;
std::vector<Entry> melody;
std::vector<NoteLine> note_lines;
double playing_time;
std::function<int(int, int)> random_int;

// Smaller y is higher up: with init_y 705, a half-second note preceded by half a second gets
// height 65 and y 640.
NoteLine::NoteLine(int position, double duration, double duration_before)
    : position(position), height(duration * size_ratio), y(init_y - duration_before * size_ratio) {}
NoteLine::BoxParams NoteLine::get_box_params() { return {{init_x, y}, {width, height}, position, failed}; }
void NoteLine::falling(double) {}
void init_notefall() {
    bar_x = 10;
    bar_y = 700;
    bar_w = 90;
    bar_h = 20;
    init_x = -5;
    init_y = 705;
    score = 0;
    easy_add = 0;
    one_key_mode = false;
    waiting = 0;
    playing_bars = played_bars = 0;
    reprise = true;
    playing_now = false;
    playing_note = 0;
    // playing_note indexes both lists, so they are emptied along with its return to 0.
    melody.clear();
    note_lines.clear();
    playing_time = 0;
}
int lane_position(const std::string&) { return 0; }
void note_lines_extend() {}
void reset_notefall() {}
BarBox get_playing_bar_box_params() { return {{bar_x, bar_y}, {bar_w, bar_h}}; }
// Every id yields a reference to the shared melody itself, so a caller sees later changes to it,
// including the clearing in init_notefall.
const std::vector<Entry>& segment(int) { return melody; }
std::vector<Entry> whole_melody(bool) { return {}; }
void create_notefall(std::optional<int>) {}
std::array<int, 3> possible_next_bars() { return {0, 0, 0}; }
bool chose_next_bars(const std::string&) { return false; }
std::string play_key_down(const std::string&) { return "pause"; }
std::string play_key_up(const std::string&) { return "pause"; }
void state_update(double) {}
void waiting_control(double) {}
std::string random_note(const std::string&) { return "c4"; }
std::string play_melody(double) { return "pause"; }

}  // namespace notefall
