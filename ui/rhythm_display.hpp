// The on-screen face of the rhythm engine: hit bar, score meter, note lines
// and hints. Also writes the engine's geometry before drawing.
#pragma once

#include <optional>

#include "base/pixels.hpp"

namespace ui {

// Each lane's colours, lane 1 ("Left", key A) first: the note lines' fill
// and border, and the help's key letters with their outlines.
struct LaneColors {
    Rgb fill, border;
};
constexpr LaneColors LANE_COLORS[3] = {
    {{238, 135, 131}, {242, 99, 94}},  // 1, "Left", key A
    {{88, 221, 67}, {65, 200, 44}},    // 2, "Middle", key S
    {{75, 191, 255}, {51, 173, 241}},  // 3, "Right", key D
};

// Beside Zindi when her position is given (in a game), in the menu's
// lower-left corner otherwise.
void draw_notefall(std::optional<Point> zindi_at = std::nullopt);
void note_lines_to_screen();
void draw_note_line(SDL_Rect box, int position, bool failed);
void draw_possible_positions();

}  // namespace ui
