#include "web/lane_view.hpp"

#include <emscripten.h>

#include <vector>

#include "shell/shell.hpp"
#include "ui/rhythm_display.hpp"

namespace web {

namespace {

// Hands the page one frame's lane as doubles (touch.js reads the same
// layout): shown (1 or 0), score, bar height, the three hints, the bar's,
// the meter's and the hint's fill and border colours as 0xRRGGBBAA, the
// number of note lines, then per line its lane, top, bottom (frame pixels
// from the bar's top edge), fill and border. The page records how long its
// drawing took in Module.laneViewMs.
EM_JS(void, hand_lane_to_page, (const double* values, int count),
      { Module.laneView(HEAPF64.subarray(values >> 3, (values >> 3) + count)); });

// Only a touch screen's page shows the view: elsewhere nothing is gathered.
EM_JS(int, page_shows_lane, (),
      { return Module.laneView && document.body.classList.contains("touch") ? 1 : 0; });

double packed(Rgba c) {
    return double(Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a);
}

}  // namespace

void show_lane_view() {
    if (!page_shows_lane()) return;
    static std::vector<double> values;
    values.clear();
    // The frame draws the lane in the menu and in a game, not on the win or
    // lose screen.
    const bool shown = shell::game_state == "Menu" || shell::game_state == "Game";
    const ui::LaneShown lane = ui::lane_shown();
    values.insert(values.end(), {shown ? 1.0 : 0.0, lane.score, lane.bar_h, double(lane.hints[0]),
                                 double(lane.hints[1]), double(lane.hints[2]), packed(lane.bar),
                                 packed(lane.meter), packed(lane.hint_fill),
                                 packed(lane.hint_border), double(lane.notes.size())});
    for (const ui::LaneNote& note : lane.notes)
        values.insert(values.end(), {double(note.lane), note.top, note.bottom, packed(note.fill),
                                     packed(note.border)});
    hand_lane_to_page(values.data(), static_cast<int>(values.size()));
}

}  // namespace web
