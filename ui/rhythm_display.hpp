// The on-screen face of the rhythm engine: hit bar, score meter, note lines
// and hints. Also writes the engine's geometry before drawing.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/pixels.hpp"

namespace ui {

// Each lane's colours, lane 1 ("Left", key A) first: the note lines' fill
// and border, and the help's key letters with their outlines.
struct LaneColors {
    Rgb fill, border;
};
constexpr LaneColors LANE_COLORS[3] = {
    {{238, 135, 131}, {242, 99, 94}},  // 1, "Left"
    {{88, 221, 67}, {65, 200, 44}},    // 2, "Middle"
    {{75, 191, 255}, {51, 173, 241}},  // 3, "Right"
};

// Beside Zindi when her position is given (in a game), in the menu's
// lower-left corner otherwise.
void draw_notefall(std::optional<Point> zindi_at = std::nullopt);
void note_lines_to_screen();
void draw_note_line(SDL_Rect box, int position, bool failed);
void draw_possible_positions();

// What the display draws, as a second view elsewhere would draw it (the
// page's large lanes on a touch screen): read after a frame's drawing, in
// frame pixels relative to the hit bar's top edge, y growing downwards.
struct LaneNote {
    int lane;            // 1..3, as drawn (2 for every line in one-key mode)
    double top, bottom;  // frame pixels from bar_y
    Rgba fill, border;
};
struct LaneShown {
    std::vector<LaneNote> notes;  // in drawing order, later over earlier
    std::array<int, 3> hints;     // per lane: 0 none, 1 expected (framed), 2 another
    double score;                 // 0..100, the meter's fill
    double bar_h;                 // frame pixels
    Rgba bar, meter, hint_fill, hint_border;
};
LaneShown lane_shown();

}  // namespace ui
