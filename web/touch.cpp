// Fingers on the picture turned into the pointer events the game already
// takes, so that no rule learns that a finger exists.
#include "web/touch.hpp"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace web {

namespace {

// The page's controls show what fits the screen: the give-up control only
// during a game.
EM_JS(void, show_state_to_page, (const char* state),
      { document.body.setAttribute("data-state", UTF8ToString(state)); });

struct Finger {
    SDL_FingerID id;
    SDL_Point at;  // frame pixels
};
// The fingers that came down on the picture, oldest first: the first steers.
std::vector<Finger> fingers;
std::string state_shown;

// SDL gives a finger's place as a fraction of the canvas, which shows the
// whole frame; a finger slid off the picture stays at its edge.
SDL_Point frame_point(float x, float y) {
    return {std::clamp(static_cast<int>(x * WIDTH), 0, WIDTH - 1),
            std::clamp(static_cast<int>(y * HEIGHT), 0, HEIGHT - 1)};
}

std::vector<Finger>::iterator find_finger(SDL_FingerID id) {
    return std::find_if(fingers.begin(), fingers.end(),
                        [id](const Finger& f) { return f.id == id; });
}

}  // namespace

void take_fingers_as_they_are() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

bool on_finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    switch (event.type) {
        case SDL_FINGERDOWN: {
            const SDL_Point at = frame_point(f.x, f.y);
            fingers.push_back({f.fingerId, at});
            // A touch screen has no pointer resting over a button: a tap is
            // the click alone, with no button lit and no hover sound.
            if (shell::game_state != "Game")
                shell::on_mouse_down(SDL_BUTTON_LEFT, at);
            else if (fingers.size() == 1)
                shell::steer_towards(at);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto finger = find_finger(f.fingerId);
            if (finger == fingers.end()) return true;
            finger->at = frame_point(f.x, f.y);
            if (finger == fingers.begin() && shell::game_state == "Game")
                shell::on_mouse_move(finger->at);
            return true;
        }
        case SDL_FINGERUP: {
            auto finger = find_finger(f.fingerId);
            if (finger == fingers.end()) return true;
            const bool steering = finger == fingers.begin();
            fingers.erase(finger);
            if (!steering || shell::game_state != "Game") return true;
            if (fingers.empty())
                shell::stop_steering();
            else
                shell::on_mouse_move(fingers.front().at);  // the next finger steers on
            return true;
        }
        default:
            return false;
    }
}

void touch_frame() {
    if (!fingers.empty() && shell::game_state == "Game") shell::steer_towards(fingers.front().at);
    if (shell::game_state != state_shown) {
        state_shown = shell::game_state;
        show_state_to_page(state_shown.c_str());
    }
}

}  // namespace web
