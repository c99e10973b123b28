// Stand-in until the menu lands.
#include "ui/menu.hpp"

#include <stdexcept>

namespace ui {

std::vector<std::pair<std::string, Button>> buttons;
std::vector<std::pair<std::string, Button>> instruction_buttons;
SDL_Point mouse_pos;
bool autoplay;
bool show_instruction;
int instruction_page;

Button::Button(std::string text, Point position, double size)
    : text(std::move(text)), position(position), size(size) {}
void Button::to_screen() const {}
void Button::change_text(const std::string& new_text) { text = new_text; }
bool Button::collidepoint(SDL_Point) const { return false; }
int count_characters(const std::string& s) { return static_cast<int>(s.size()); }
Button& button(const std::string& key) {
    for (auto* table : {&buttons, &instruction_buttons})
        for (auto& [k, b] : *table)
            if (k == key) return b;
    throw std::out_of_range(key);
}
std::vector<std::pair<std::string, Button>> set_buttons() {
    return {{"PLAY", Button("Играть", {200, 100}, 50)},
            {"AUTO_PLAY", Button("Авто (выкл)", {200, 250}, 25)}};
}
void init_menu() {
    buttons = set_buttons();
    instruction_buttons.clear();
    mouse_pos = {0, 0};
    autoplay = false;
    show_instruction = false;
    instruction_page = 1;
}
void on_mouse_move(SDL_Point pos) { mouse_pos = pos; }
void on_mouse_down(int, SDL_Point) {}

}  // namespace ui
