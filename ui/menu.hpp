// The main menu's buttons, the settings they switch, and the mouse handlers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/common.hpp"

namespace ui {

// A text as draw_outlined_text draws it, wherever it is placed.
struct Label {
    std::string text;
    double size;
    Rgb color, ocolor;
};

class Button {
public:
    std::string text;  // UTF-8
    Point position;    // bottom-centre of the label and of the hit rectangle
    double size;       // letter size; the label is drawn at size * 1.5
    bool hover = false;
    Rgb default_color{238, 155, 213}, default_ocolor{228, 75, 116};
    Rgb hovered_color{255, 180, 246}, hovered_ocolor{255, 121, 226};
    SDL_Rect collision{};  // size * characters wide, size * 1.5 high

    Button(std::string text, Point position, double size);
    // The label as to_screen draws it, lit (hovered) or not.
    Label label(bool lit) const;
    // Returns the rectangle outside which no pixel changed.
    SDL_Rect to_screen() const;
    void change_text(const std::string& new_text);
    bool collidepoint(SDL_Point point) const;
};

// Unicode characters in a UTF-8 string.
int count_characters(const std::string& utf8);

// The seven menu buttons, "PLAY" to "INSTRUCTION", in table order.
extern std::vector<std::pair<std::string, Button>> buttons;
// "NEXT_PAGE" then "PREVIOUS_PAGE".
extern std::vector<std::pair<std::string, Button>> instruction_buttons;
Button& button(const std::string& key);  // a menu or page button; throws std::out_of_range

extern SDL_Point mouse_pos;  // last pointer position, whole pixels
extern bool autoplay;
extern bool show_instruction;
extern int instruction_page;  // 1..6

std::vector<std::pair<std::string, Button>> set_buttons();
// Builds buttons and instruction_buttons and sets the values above to their
// start values.
void init_menu();

// The menu's settings, each with its button's label: the volume (0..1, kept
// on whole tenths, the music channel's too), "Проще" and "Одинарный". Need
// the buttons built.
void set_volume(double volume);
void set_easy_mode(bool on);
void set_one_key_mode(bool on);

// The menu's side of the pointer, called by the shell's mouse handlers while
// the menu is shown.
// Lights the buttons under pos, with one hover sound for each newly lit one.
void menu_mouse_move(SDL_Point pos);
// The click sound of any button under pos, whatever the curtain does.
void menu_click_sounds(SDL_Point pos);
// A left click with the curtain at rest: turns a help page or presses a
// button. Returns true when "Играть" was pressed, which starts a game.
bool menu_click(SDL_Point pos);

// The menu's side of a gamepad, which chooses a button rather than pointing
// at it: the lit one is the chosen one, whichever of the pointer and the
// gamepad moved last.
// The key of the lit menu button, or "" when none is lit.
std::string lit_button();
// Lights the menu button beside the lit one in the direction (dx, dy), one
// step up, down, left or right, as the pointer's hover lights it (its sound
// included); with none lit, the first. Nothing beyond the edges.
void menu_step(int dx, int dy);
// A button's click sound, and pressing it as a click with the curtain at
// rest does; returns true for "Играть", which starts a game.
void click_sound();
bool press_button(const std::string& key);
// Turns the help page forwards (+1) or back (-1) as "Дальше" and "Назад" do.
void turn_help_page(int by);

}  // namespace ui
