// The rhythm engine: one program-wide instance whose variables are its state.
// Other subsystems read and write these variables directly (no accessors).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/common.hpp"

namespace notefall {

// One note of a melody: "Note" name, "Value" v (lasts bar / v seconds) and
// lane "Key" ("Left", "Middle", "Right", or "None" for a rest).
struct Entry {
    std::string note;
    int value;
    std::string key;
};

// The falling bar of one note.
class NoteLine {
public:
    static constexpr double size_ratio = 130;  // pixels per second of note, and fall speed
    static constexpr int space_between = 30;   // pixels between lane centre lines
    static constexpr int width = 25;           // pixels

    struct BoxParams {
        Point point;   // bottom-centre (x, y)
        Point size;    // (width, height)
        int position;  // lane 1..3, 0 for a rest
        bool failed;
    };

    int position;   // lane 1..3, 0 for a rest (never drawn)
    double height;  // pixels; shrinks while held, may fall below 0
    double y;       // bottom edge, pixels
    bool pressed = false;
    bool failed = false;

    // duration and duration_before in seconds; y is placed from init_y now.
    NoteLine(int position, double duration, double duration_before);
    // In one-key mode first moves the line to lane 2 for good.
    BoxParams get_box_params();
    void falling(double dt);
};

// Tempo, fixed for the run.
extern const double bpm;   // 130 beats per minute
extern const double beat;  // seconds
extern const double bar;   // seconds

// Geometry, written by the rhythm display before it draws.
extern double bar_x, bar_y, bar_w, bar_h;  // hit bar, pixels
extern double init_x;                      // lane p centre at init_x + p * space_between
extern double init_y;                      // bottom edge of a new melody's first line

extern double score;  // 0..100 after every engine step; key events change it unclamped
extern int easy_add;  // 0 normally, 10 in the easier mode
extern bool one_key_mode;
extern const double note_moe;  // release tolerance, pixels
extern double waiting;         // seconds since the last press
extern int playing_bars;       // segment being played, 0 for none / whole melody
extern int played_bars;        // segment last finished, 0 at the song's start
extern bool reprise;
extern bool playing_now;
extern int playing_note;  // index into melody and note_lines
extern std::vector<Entry> melody;
extern std::vector<NoteLine> note_lines;
extern double playing_time;  // seconds the current note has sounded in autoplay

// Uniform whole number in [lo, hi] for the wrong notes: the game's one
// seeded source (base/random), so a seeded game replays its wrong notes
// too; tests may put a function of their own here.
extern std::function<int(int lo, int hi)> random_int;

// Every variable above to its start value (the program calls it once).
void init_notefall();

// The lanes left to right with the keys that play them: the lane's name (an
// Entry's "Key"), its key by its place on the keyboard (a scancode, so that
// every layout plays alike) and the letter shown for it. The one table of
// the game's side; the page's scripts name the same keys for the browser
// (web/page.js, LANE_KEYS).
struct LaneKey {
    const char* lane;
    SDL_Scancode scancode;
    const char* label;
};
constexpr std::array<LaneKey, 3> LANE_KEYS{{
    {"Left", SDL_SCANCODE_A, "A"},
    {"Middle", SDL_SCANCODE_S, "S"},
    {"Right", SDL_SCANCODE_D, "D"},
}};

// The lane a key plays, or nullptr for any other key.
const char* lane_of_key(SDL_Scancode key);
// The lane's place in LANE_KEYS counted from 1 ("Left" 1, "Middle" 2,
// "Right" 3), anything else 0.
int lane_position(const std::string& key);
// Appends one note line per melody entry, stacked upwards from init_y.
void note_lines_extend();
// The full reset; keeps easy_add, one_key_mode and the geometry.
void reset_notefall();
struct BarBox {
    Point position;  // (bar_x, bar_y)
    Point size;      // (bar_w, bar_h)
};
BarBox get_playing_bar_box_params();

// The segment tables (ids 1, 2, 3, 4, 41, 42, 5, 6, 61, 62); throws
// std::out_of_range for any other id.
const std::vector<Entry>& segment(int id);
// The whole melody: the one-key make-up, or the make-up with rests.
std::vector<Entry> whole_melody(bool one_key);
// Builds a segment, or the whole melody when specific_bars is absent.
void create_notefall(std::optional<int> specific_bars = std::nullopt);
// Hint per lane Left, Middle, Right: 0 none, 1 expected, 2 another allowed.
std::array<int, 3> possible_next_bars();
// Chooses and builds the next segment for a lane key; true if it built.
bool chose_next_bars(const std::string& key);

// Key judging; both return the note name to sound.
std::string play_key_down(const std::string& key);
std::string play_key_up(const std::string& key);
// One frame: fall or wait, score gain and drain, clamp, idle counter.
void state_update(double dt);
// dt 0 means a key was pressed.
void waiting_control(double dt);
// A wrong note to sound; an empty note_except means none to avoid.
std::string random_note(const std::string& note_except = "");
// One autoplay frame; returns the note name to sound.
std::string play_melody(double dt);

}  // namespace notefall
