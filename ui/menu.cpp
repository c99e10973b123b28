/*
 * Holds the menu's button tables and turns pointer and gamepad input into changes of volume, modes
 * and help page. Both inputs share the buttons' hover flags: the pointer sets them by position,
 * the gamepad steps from the lit button to a neighbour. A click finds the key under the pointer
 * and goes through press_button, whose true result passes up to start a game. init_menu has to run
 * first, since key lookups throw on an unbuilt table.
 */
#include "ui/menu.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/assets.hpp"
#include "base/sound.hpp"
#include "notefall/notefall.hpp"
#include "ui/draw.hpp"

namespace ui {

std::vector<std::pair<std::string, Button>> buttons;
std::vector<std::pair<std::string, Button>> instruction_buttons;
SDL_Point mouse_pos{0, 0};
bool autoplay = false;
bool show_instruction = false;
int instruction_page = 1;

namespace {

constexpr int LAST_PAGE = 6;
// Must stay at 0.05 or more: set_volume rounds to tenths, so a step of 0.04 from 0.5 would land on
// 0.5 again.
constexpr double VOLUME_STEP = 0.1;

// Counted by characters, not by the font's letter widths, so the rectangle
// does not follow the drawn label; placed by its bottom-centre point.
SDL_Rect hit_rect(const std::string& text, Point position, double size) {
    // For "Играть" at size 50 and y 100, 6 characters give w 300 and h 75, so the rectangle starts
    // 150 left of x and spans y 25 to 99.
    const int w = static_cast<int>(size * count_characters(text));
    const int h = static_cast<int>(size * 1.5);
    return {static_cast<int>(position.x) - w / 2, static_cast<int>(position.y) - h, w, h};
}

void play_hover() {
    if (assets::hover_sound) assets::play_blip(*assets::hover_sound);
}

void play_click() {
    if (assets::click_sound) assets::play_blip(*assets::click_sound);
}

void change_volume(double by) {
    set_volume(assets::volume + by);
}

// Lights the buttons under pos, with one hover sound for each newly lit one.
void update_hover(std::vector<std::pair<std::string, Button>>& table, SDL_Point pos) {
    for (auto& [key, b] : table) {
        if (b.collidepoint(pos)) {
            // The flag kept from the last move limits the sound to the moment of entry; leaving
            // clears it, so coming back sounds again.
            if (!b.hover) {
                play_hover();
                b.hover = true;
            }
        } else {
            b.hover = false;
        }
    }
}

void click_sounds(const std::vector<std::pair<std::string, Button>>& table, SDL_Point pos) {
    for (const auto& [key, b] : table)
        if (b.collidepoint(pos)) play_click();
}

void turn_page(SDL_Point pos) {
    if (button("NEXT_PAGE").collidepoint(pos))
        turn_help_page(1);
    else if (button("PREVIOUS_PAGE").collidepoint(pos))
        turn_help_page(-1);
}

// The menu's buttons by rows, top to bottom, each row left to right, as they
// stand on the screen.
std::vector<std::vector<std::string>> button_rows() {
    // Sorts a copy, so the table itself keeps its order for the loops that walk it.
    std::vector<std::pair<std::string, Button>> sorted = buttons;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.second.position.y != b.second.position.y)
            return a.second.position.y < b.second.position.y;
        return a.second.position.x < b.second.position.x;
    });
    std::vector<std::vector<std::string>> rows;
    double row_y = -1;
    for (const auto& [key, b] : sorted) {
        // Exact comparison of doubles works because set_buttons gives the buttons of one row the
        // same y. Its values 100, 200, 250, 300, 375, 375, 450 make six rows, the fifth holding
        // LOUDER and QUIETER.
        if (rows.empty() || b.position.y != row_y) rows.emplace_back();
        row_y = b.position.y;
        rows.back().push_back(key);
    }
    return rows;
}

// The key in `row` whose button stands nearest to x.
std::string nearest_in(const std::vector<std::string>& row, double x) {
    // The row must not be empty, which button_rows ensures by adding a key to each row it opens.
    // On equal distances the leftmost wins.
    return *std::min_element(row.begin(), row.end(), [x](const auto& a, const auto& b) {
        return std::abs(button(a).position.x - x) < std::abs(button(b).position.x - x);
    });
}

void light_only(const std::string& chosen) {
    for (auto& [key, b] : buttons) {
        if (key == chosen) {
            if (!b.hover) {
                play_hover();
                b.hover = true;
            }
        } else {
            b.hover = false;
        }
    }
}

}  // namespace

bool press_button(const std::string& key) {
    // Looked up before anything changes, so an unknown key throws with the settings untouched. A
    // page button's key is found here but matches no branch, giving false.
    Button& b = button(key);
    if (key == "PLAY") {
        return true;
    } else if (key == "EASY_MODE") {
        // easy_add doubles as the switch's state: 0 means off, so the call turns the mode on, and
        // a nonzero value turns it off.
        set_easy_mode(notefall::easy_add == 0);
    } else if (key == "AUTO_PLAY") {
        if (!autoplay) {
            autoplay = true;
            notefall::reset_notefall();
            notefall::create_notefall();
            b.change_text("Авто (вкл)");
        } else {
            notefall::reset_notefall();
            autoplay = false;
            b.change_text("Авто (выкл)");
        }
    } else if (key == "ONE_KEY") {
        // Switching one-key mode in either direction ends autoplay, so its label is changed along
        // with the flag. AUTO_PLAY, in turn, leaves one_key_mode as it is.
        autoplay = false;
        button("AUTO_PLAY").change_text("Авто (выкл)");
        notefall::reset_notefall();
        set_one_key_mode(!notefall::one_key_mode);
    } else if (key == "LOUDER") {
        change_volume(VOLUME_STEP);
    } else if (key == "QUIETER") {
        change_volume(-VOLUME_STEP);
    } else if (key == "INSTRUCTION") {
        // instruction_page is kept, so the help reopens at the page where it was closed.
        show_instruction = !show_instruction;
    }
    return false;
}

void click_sound() {
    play_click();
}

void turn_help_page(int by) {
    instruction_page = std::clamp(instruction_page + by, 1, LAST_PAGE);
}

std::string lit_button() {
    for (const auto& [key, b] : buttons)
        if (b.hover) return key;
    return "";
}

void menu_step(int dx, int dy) {
    const std::string lit = lit_button();
    if (lit.empty()) {
        light_only(buttons.front().first);
        return;
    }
    // Rebuilt from the current positions at each step. The rows hold all keys of the table, so the
    // search below finds the lit one and sets r and c.
    const auto rows = button_rows();
    std::size_t r = 0, c = 0;
    for (r = 0; r < rows.size(); ++r) {
        auto at = std::find(rows[r].begin(), rows[r].end(), lit);
        if (at == rows[r].end()) continue;
        c = static_cast<std::size_t>(at - rows[r].begin());
        break;
    }
    // A vertical step takes precedence: with both dx and dy nonzero, dx is ignored.
    if (dy != 0) {
        // Signed before adding, so a step up from row 0 gives -1 and is caught below instead of
        // wrapping to a huge index.
        const long to = static_cast<long>(r) + dy;
        if (to < 0 || to >= static_cast<long>(rows.size())) return;
        light_only(nearest_in(rows[static_cast<std::size_t>(to)], button(lit).position.x));
    } else {
        const long to = static_cast<long>(c) + dx;
        if (to < 0 || to >= static_cast<long>(rows[r].size())) return;
        light_only(rows[r][static_cast<std::size_t>(to)]);
    }
}

void set_volume(double volume) {
    // Kept on whole tenths: summed steps of 0.1 drift, and five clicks down
    // would leave a hair above 0 instead of silence.
    assets::volume = std::clamp(std::round(volume * 10), 0.0, 10.0) / 10;
    // Without a sound module the value is still stored in assets::volume, from which the next step
    // starts.
    if (sound::Module* module = sound::module()) module->set_music_volume(assets::volume);
}

void set_easy_mode(bool on) {
    // The on value must stay nonzero, as press_button reads 0 as off.
    notefall::easy_add = on ? 10 : 0;
    button("EASY_MODE").change_text(on ? "Проще (вкл)" : "Проще (выкл)");
}

void set_one_key_mode(bool on) {
    // Switches the flag and label alone; press_button resets the notefall itself before calling
    // this.
    notefall::one_key_mode = on;
    button("ONE_KEY").change_text(on ? "Одинарный (вкл)" : "Одинарный (выкл)");
}

Button::Button(std::string text, Point position, double size)
    : text(std::move(text)), position(position), size(size) {
    // this->text is needed because the parameter of the same name has been moved from, and its
    // length would no longer give the width.
    collision = hit_rect(this->text, position, size);
}

Label Button::label(bool lit) const {
    if (lit) return {text, size * 1.5, hovered_color, hovered_ocolor};
    return {text, size * 1.5, default_color, default_ocolor};
}

SDL_Rect Button::to_screen() const {
    const Label l = label(hover);
    return draw_outlined_text(l.text, l.size, l.color, l.ocolor, position);
}

// The hit rectangle follows the character count: at size 25, "Авто (вкл)" is 250 wide and "Авто
// (выкл)" 275. Assigning text directly would leave the old rectangle in place.
void Button::change_text(const std::string& new_text) {
    text = new_text;
    collision = hit_rect(text, position, size);
}

bool Button::collidepoint(SDL_Point point) const {
    // The right and bottom edges are exclusive: x 10 with w 20 covers 10 to 29, so adjoining
    // rectangles share no pixel.
    return point.x >= collision.x && point.x < collision.x + collision.w &&
           point.y >= collision.y && point.y < collision.y + collision.h;
}

int count_characters(const std::string& utf8) {
    // Every byte but the continuation bytes (10xxxxxx) starts a character.
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // "И" is the bytes D0 98: D0 masks to C0 and counts, 98 masks to 80 and does not, so the
        // 12 bytes of "Играть" give 6.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

Button& button(const std::string& key) {
    // The reference points into a table, so it must not be kept across init_menu, which replaces
    // the elements.
    for (auto* table : {&buttons, &instruction_buttons})
        for (auto& [k, b] : *table)
            if (k == key) return b;
    throw std::out_of_range("no button " + key);
}

// Returns a new table and leaves the live one alone, which lets open_fonts call it just to read
// the sizes. The mode labels start as off, so notefall's settings must be off when the result is
// put to use.
std::vector<std::pair<std::string, Button>> set_buttons() {
    const double x = WIDTH / 5.0;
    const double letter = 50;  // letter size of the first button
    double y = 100;
    std::vector<std::pair<std::string, Button>> table;
    table.emplace_back("PLAY", Button("Играть", {x, y}, letter));
    y += 2 * letter;
    table.emplace_back("EASY_MODE", Button("Проще (выкл)", {x, y}, letter / 2));
    y += letter;
    table.emplace_back("AUTO_PLAY", Button("Авто (выкл)", {x, y}, letter / 2));
    y += letter;
    // Smaller than its neighbours: at 20, its 16 characters make a rectangle 320 wide, against 400
    // at 25.
    table.emplace_back("ONE_KEY", Button("Одинарный (выкл)", {x, y}, letter / 2.5));
    y += 1.5 * letter;
    table.emplace_back("LOUDER", Button("Громче", {x - 75, y}, letter / 2));
    table.emplace_back("QUIETER", Button("Тише", {x + 75, y}, letter / 2));
    y += 1.5 * letter;
    table.emplace_back("INSTRUCTION", Button("Как играть", {x, y}, letter / 2));
    return table;
}

void init_menu() {
    buttons = set_buttons();
    // Cleared first because the entries are appended; a second init_menu would otherwise duplicate
    // them.
    instruction_buttons.clear();
    instruction_buttons.emplace_back("NEXT_PAGE",
                                     Button("Дальше", {WIDTH - 100.0, HEIGHT - 10.0}, 20));
    instruction_buttons.emplace_back("PREVIOUS_PAGE",
                                     Button("Назад", {WIDTH / 2.5 + 100, HEIGHT - 10.0}, 20));
    mouse_pos = {0, 0};
    autoplay = false;
    show_instruction = false;
    instruction_page = 1;
}

void menu_mouse_move(SDL_Point pos) {
    update_hover(buttons, pos);
    if (show_instruction) update_hover(instruction_buttons, pos);
}

void menu_click_sounds(SDL_Point pos) {
    click_sounds(buttons, pos);
    if (show_instruction) click_sounds(instruction_buttons, pos);
}

bool menu_click(SDL_Point pos) {
    // Runs before the menu's buttons, so it sees show_instruction as it was when the click came,
    // before INSTRUCTION can toggle it. The click then still goes on to the menu.
    if (show_instruction) turn_page(pos);
    // Stops at the first button hit, so one click presses at most one.
    for (const auto& [key, b] : buttons)
        if (b.collidepoint(pos)) return press_button(key);
    return false;
}

}  // namespace ui
