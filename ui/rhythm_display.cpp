#include "ui/rhythm_display.hpp"

#include "notefall/notefall.hpp"
#include "ui/draw.hpp"

namespace ui {

namespace {

constexpr Rgba BAR_COLOR{211, 211, 211, 200};
constexpr Rgba METER_COLOR{152, 28, 235, 100};
constexpr Rgba HINT_FILL{255, 215, 0, 100};
constexpr Rgba HINT_BORDER{255, 255, 0, 100};
constexpr int BORDER = 3;  // pixels

constexpr Uint8 NOTE_LINE_OPACITY = 100;

struct ColorPair {
    Rgba fill, border;
};
constexpr ColorPair FAILED{{165, 165, 165, NOTE_LINE_OPACITY}, {141, 141, 141, NOTE_LINE_OPACITY}};

// The note lines of lane 1..3.
constexpr ColorPair lane_colors(int position) {
    const LaneColors& c = LANE_COLORS[position - 1];
    return {{c.fill.r, c.fill.g, c.fill.b, NOTE_LINE_OPACITY},
            {c.border.r, c.border.g, c.border.b, NOTE_LINE_OPACITY}};
}
// One-key mode plays every note in the middle lane, and shows it so.
constexpr ColorPair ONE_KEY = lane_colors(2);

// The first rule that applies: failed, one-key mode, the lane; none for a
// lane outside 1..3.
std::optional<ColorPair> note_colors(int position, bool failed) {
    if (failed) return FAILED;
    if (notefall::one_key_mode) return ONE_KEY;
    if (position >= 1 && position <= 3) return lane_colors(position);
    return std::nullopt;
}

// No hints while a segment runs, nor in one-key mode.
std::array<int, 3> hints_shown() {
    if (notefall::playing_now || notefall::one_key_mode) return {0, 0, 0};
    return notefall::possible_next_bars();
}

// The hit bar's rectangle, cut to whole pixels.
SDL_Rect bar_rect() {
    notefall::BarBox box = notefall::get_playing_bar_box_params();
    return {static_cast<int>(box.position.x), static_cast<int>(box.position.y),
            static_cast<int>(box.size.x), static_cast<int>(box.size.y)};
}

// Writes the engine's geometry: beside Zindi in a game, the lower-left
// corner otherwise.
void place_engine(std::optional<Point> zindi_at) {
    if (zindi_at) {
        const Point z = *zindi_at;
        notefall::init_x = z.x - 30;
        notefall::init_y = HEIGHT / 2.0;
        notefall::bar_x = z.x + 15 - 30;
        notefall::bar_y = HEIGHT / 2.0;
    } else {
        notefall::bar_x = 10;
        notefall::bar_y = 700;
        notefall::init_x = -5;
        notefall::init_y = 700 + notefall::bar_h / 4;
    }
}

}  // namespace

void draw_notefall(std::optional<Point> zindi_at) {
    place_engine(zindi_at);
    SDL_Rect bar = bar_rect();
    const double bar_radius = bar.h / 2.0;
    draw_rect_alpha(base::screen, BAR_COLOR, bar);
    draw_circle_alpha(base::screen, BAR_COLOR, {double(bar.x), bar.y + bar_radius}, bar_radius);
    draw_circle_alpha(base::screen, BAR_COLOR, {double(bar.x + bar.w), bar.y + bar_radius},
                      bar_radius);

    // The meter fills the bar's lower half, 10 pixels high.
    const int meter_width = static_cast<int>(notefall::score / 100 * bar.w);
    draw_rect_alpha(base::screen, METER_COLOR, {bar.x, bar.y + 10, meter_width, 10});
    draw_circle_alpha(base::screen, METER_COLOR, {double(bar.x), bar.y + 15.0}, 5);
    draw_circle_alpha(base::screen, METER_COLOR, {double(bar.x + meter_width), bar.y + 15.0}, 5);

    note_lines_to_screen();
    draw_possible_positions();
}

void note_lines_to_screen() {
    for (notefall::NoteLine& line : notefall::note_lines) {
        notefall::NoteLine::BoxParams p = line.get_box_params();
        const int w = static_cast<int>(p.size.x), h = static_cast<int>(p.size.y);
        // Placed by its bottom-centre point.
        SDL_Rect box{static_cast<int>(p.point.x) - w / 2, static_cast<int>(p.point.y) - h, w, h};
        if (p.position != 0 && h > 0) draw_note_line(box, p.position, p.failed);
    }
}

void draw_note_line(SDL_Rect box, int position, bool failed) {
    const std::optional<ColorPair> colors = note_colors(position, failed);
    if (!colors) return;
    draw_rect_with_border_alpha(base::screen, colors->fill, box, 0, 0);
    draw_rect_with_border_alpha(base::screen, colors->border, box, BORDER, 0);
}

void draw_possible_positions() {
    const std::array<int, 3> hints = hints_shown();
    const int w = notefall::NoteLine::width;
    const int h = static_cast<int>(notefall::bar_h / 2);
    for (int lane = 1; lane <= 3; ++lane) {
        const int hint = hints[lane - 1];
        if (hint == 0) continue;
        // Placed by its top-centre point, over the upper half of the bar.
        const int x = static_cast<int>(notefall::init_x + lane * notefall::NoteLine::space_between);
        SDL_Rect box{x - w / 2, static_cast<int>(notefall::bar_y), w, h};
        draw_rect_with_border_alpha(base::screen, HINT_FILL, box, 0, 0);
        if (hint == 1) draw_rect_with_border_alpha(base::screen, HINT_BORDER, box, BORDER, 0);
    }
}

LaneShown lane_shown() {
    LaneShown shown;
    shown.hints = hints_shown();
    shown.score = notefall::score;
    shown.bar_h = notefall::bar_h;
    shown.bar = BAR_COLOR;
    shown.meter = METER_COLOR;
    shown.hint_fill = HINT_FILL;
    shown.hint_border = HINT_BORDER;
    for (notefall::NoteLine& line : notefall::note_lines) {
        const notefall::NoteLine::BoxParams p = line.get_box_params();
        // Whole pixels, as drawn; a line the display skips is skipped here.
        const int h = static_cast<int>(p.size.y);
        const std::optional<ColorPair> colors = note_colors(p.position, p.failed);
        if (p.position == 0 || h <= 0 || !colors) continue;
        const double bottom = static_cast<int>(p.point.y) - static_cast<int>(notefall::bar_y);
        shown.notes.push_back({p.position, bottom - h, bottom, colors->fill, colors->border});
    }
    return shown;
}

}  // namespace ui
