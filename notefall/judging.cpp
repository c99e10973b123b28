// Judging of presses and releases, the per-frame step with its score gain and
// drain, the idle reset and the wrong notes.
#include <algorithm>

#include "notefall/notefall.hpp"

namespace notefall {

namespace {

const char* const fallback_notes[] = {"c4", "e4", "a4"};

// Whether playing_note names a note line; after a segment has ended its
// lines stay while melody is empty.
bool has_current_line() {
    return playing_note >= 0 && playing_note < static_cast<int>(note_lines.size());
}

// Whether a segment runs and playing_note names its entry and note line.
bool has_current_note() {
    return has_current_line() && playing_note < static_cast<int>(melody.size());
}

// The y at which the current note line stops and waits, pixels.
double rest_line_y() {
    return bar_y + bar_h / 4;
}

void all_lines_fall(double dt) {
    for (NoteLine& line : note_lines) line.falling(dt);
}

std::string fallback_note() {
    return fallback_notes[random_int(0, 2)];
}

// may_release: a press in another lane while the current note is held judges
// that note's release and is then judged anew, once.
std::string judge_press(const std::string& key, bool may_release) {
    waiting_control(0);
    if (melody.empty() && !chose_next_bars(key)) {
        score += -20 + easy_add;
        return random_note();
    }
    if (!has_current_note()) return "pause";

    const Entry& note = melody[playing_note];
    NoteLine& line = note_lines[playing_note];
    if (key == note.key || one_key_mode) {
        // The hit window has no lower edge: the line waits at the rest line.
        if (bar_y - line.y <= bar_h) {
            line.pressed = true;
            score += 5;
        } else {
            score += -20 + easy_add;
        }
        return note.note;
    }
    if (line.pressed && may_release) {
        const std::string held_key = note.key;  // the release may empty melody
        play_key_up(held_key);
        return judge_press(key, false);
    }
    score += -25 + easy_add;
    return random_note(note.note);
}

}  // namespace

std::string play_key_down(const std::string& key) {
    return judge_press(key, true);
}

std::string play_key_up(const std::string& key) {
    if (!has_current_note()) return "pause";  // no segment runs
    if (key != melody[playing_note].key && !one_key_mode) return "pause";

    NoteLine& line = note_lines[playing_note];
    if (line.height <= note_moe) {
        line.height = 0;
        score += 5;
    } else {
        line.pressed = false;
        line.failed = true;
        score += -20 + easy_add;
    }

    if (playing_note + 1 < static_cast<int>(melody.size())) {
        ++playing_note;
    } else {
        // The segment is over; its note lines stay and fall out of sight.
        melody.clear();
        played_bars = playing_bars;
        playing_now = false;
    }
    return "pause";
}

void state_update(double dt) {
    const double drain = 25 - 1.5 * easy_add;  // score per second
    if (has_current_line()) {
        NoteLine& current = note_lines[playing_note];
        const bool is_last = playing_note + 1 == static_cast<int>(note_lines.size());
        if (current.pressed) {
            if (!is_last && note_lines[playing_note + 1].y < rest_line_y()) {
                score += 25 * dt;
                all_lines_fall(dt);
            } else if (is_last) {
                if (current.height > 0) score += 30 * dt;
                all_lines_fall(dt);
            } else {
                // Held too long: the next line has reached the rest line.
                score -= (40 - easy_add) * dt;
            }
        } else if (is_last && current.failed) {
            all_lines_fall(dt);
        } else if (current.y < rest_line_y()) {
            all_lines_fall(dt);
        } else {
            // Waiting at the rest line for its press.
            score -= drain * dt;
        }
    }
    score -= drain * dt;
    score = std::clamp(score, 0.0, 100.0);
    waiting_control(dt);
}

void waiting_control(double dt) {
    if (dt == 0)
        waiting = 0;
    else
        waiting += dt;
    // Idle for too long: the song starts again from its beginning.
    if (waiting > 10 + easy_add / 2) {
        melody.clear();
        note_lines.clear();
        played_bars = 0;
        score = 0;
        playing_now = false;
        reprise = true;
    }
}

std::string random_note(const std::string& note_except) {
    if (note_except.empty() || melody.empty()) return fallback_note();
    const int last = static_cast<int>(melody.size()) - 1;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const std::string& note = melody[random_int(0, last)].note;
        if (note != note_except) return note;
    }
    return fallback_note();
}

}  // namespace notefall
