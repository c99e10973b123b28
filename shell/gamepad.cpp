// Gamepads turned into what the keys, the mouse and a finger already give
// the game: lane presses, a pointer to steer by, clicks on buttons.
#include "shell/gamepad.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "world/characters.hpp"

namespace shell {

namespace {

struct CloseController {
    void operator()(SDL_GameController* c) const {
        // SDL_Quit has closed it already when the subsystem is down.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(c);
    }
};
using ControllerPtr = std::unique_ptr<SDL_GameController, CloseController>;

// A trigger pulled past PULLED counts as a pressed button until it is let
// back under LET_GO; the gap keeps a trigger resting near the line from
// chattering. Fractions of a full pull.
constexpr double TRIGGER_PULLED = 0.5;
constexpr double TRIGGER_LET_GO = 0.25;
// The stick chooses a menu button when pushed past STEP and must come back
// under CENTRED before it chooses again; fractions of a full tilt.
constexpr double STICK_STEP = 0.5;
constexpr double STICK_CENTRED = 0.3;
// The triggers as lane sources, numbered after the buttons.
constexpr int TRIGGER_CONTROL = SDL_CONTROLLER_BUTTON_MAX;

struct Pad {
    SDL_JoystickID id = -1;
    ControllerPtr controller;
    // The held controls that play a lane, and the lane each plays: a control
    // keeps the lane it pressed until it is let go, whatever the screen.
    std::map<int, std::string> lanes;
    bool back = false;                 // Back held, and not yet spent
    double stick_x = 0, stick_y = 0;   // -1..1, right and down positive
    int stick_dx = 0, stick_dy = 0;    // the stick's last menu direction
    bool trigger[2] = {false, false};  // left, right
};

std::vector<Pad> pads;
double back_held = 0;   // seconds of frame time Back has been held in a game
bool steering = false;  // a stick steers Zindi now

double fraction(int value) {
    return std::clamp(value / 32767.0, -1.0, 1.0);
}

Pad* find_pad(SDL_JoystickID id) {
    for (Pad& pad : pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

// The lane a control plays, or nullptr; in the menu the face buttons and the
// d-pad work the menu instead (menu_button).
const char* lane_of(int control) {
    switch (control) {
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "Left";
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case TRIGGER_CONTROL:
        case TRIGGER_CONTROL + 1:
            return "Middle";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "Right";
        default:
            return nullptr;
    }
}

void press_lane(Pad& pad, int control, const char* lane) {
    pad.lanes[control] = lane;
    if (hold_lane(lane, {pad.id, control}) && keys_reach_engine()) notefall_lane_down_control(lane);
}

void release_lane(Pad& pad, int control) {
    const auto held = pad.lanes.find(control);
    if (held == pad.lanes.end()) return;
    const std::string lane = held->second;
    pad.lanes.erase(held);
    if (let_go_lane(lane, {pad.id, control}) && keys_reach_engine()) notefall_lane_up_control(lane);
}

// A menu button pressed as a click on it does: its sound whatever the
// curtain does, its action only with the curtain at rest.
void press_menu_button(const std::string& key) {
    ui::click_sound();
    if (curtain_direction == 0 && ui::press_button(key)) down_curtain();
}

// One step of the d-pad or the stick in the menu: with the help pages open,
// left and right turn them as their buttons do.
void menu_direction(int dx, int dy) {
    if (dx != 0 && ui::show_instruction) {
        ui::click_sound();
        if (curtain_direction == 0) ui::turn_help_page(dx);
        return;
    }
    ui::menu_step(dx, dy);
}

// The menu's own controls: the face buttons and the d-pad, which would
// otherwise press a button and play the practice lane at once. False for
// those it leaves to the lanes (the shoulder buttons).
bool menu_button(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (const std::string lit = ui::lit_button(); !lit.empty()) press_menu_button(lit);
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            if (ui::show_instruction) press_menu_button("INSTRUCTION");
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            press_menu_button("PLAY");
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            menu_direction(0, -1);
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            menu_direction(0, 1);
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            menu_direction(-1, 0);
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            menu_direction(1, 0);
            return true;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_Y:
            return true;
        default:
            return false;
    }
}

void press(Pad& pad, int control) {
    if (game_state == "Menu" && menu_button(control)) return;
    const bool outcome = game_state == "Win" || game_state == "Lose";
    if (outcome && (control == SDL_CONTROLLER_BUTTON_A || control == SDL_CONTROLLER_BUTTON_START)) {
        on_mouse_down(SDL_BUTTON_LEFT, ui::mouse_pos);
        return;
    }
    // A hold that began in the menu does not give up the game it started.
    if (control == SDL_CONTROLLER_BUTTON_BACK && game_state == "Game") pad.back = true;
    if (const char* lane = lane_of(control)) press_lane(pad, control, lane);
}

void release(Pad& pad, int control) {
    if (control == SDL_CONTROLLER_BUTTON_BACK) pad.back = false;
    release_lane(pad, control);
}

void pull_trigger(Pad& pad, int side, double pull) {
    bool& pulled = pad.trigger[side];
    if (!pulled && pull > TRIGGER_PULLED) {
        pulled = true;
        press(pad, TRIGGER_CONTROL + side);
    } else if (pulled && pull < TRIGGER_LET_GO) {
        pulled = false;
        release(pad, TRIGGER_CONTROL + side);
    }
}

// In the menu the stick chooses buttons as the d-pad does, one step per
// push along its stronger axis.
void move_stick(Pad& pad) {
    const double tilt = std::hypot(pad.stick_x, pad.stick_y);
    int dx = pad.stick_dx, dy = pad.stick_dy;
    if (tilt > STICK_STEP) {
        const bool across = std::abs(pad.stick_x) >= std::abs(pad.stick_y);
        dx = across ? (pad.stick_x > 0 ? 1 : -1) : 0;
        dy = across ? 0 : (pad.stick_y > 0 ? 1 : -1);
    } else if (tilt < STICK_CENTRED) {
        dx = dy = 0;
    }
    if (dx == pad.stick_dx && dy == pad.stick_dy) return;
    pad.stick_dx = dx;
    pad.stick_dy = dy;
    if ((dx != 0 || dy != 0) && game_state == "Menu") menu_direction(dx, dy);
}

// The first gamepad whose stick is tilted past the dead zone, or nullptr.
const Pad* steering_pad() {
    for (const Pad& pad : pads)
        if (std::hypot(pad.stick_x, pad.stick_y) > STICK_DEAD_ZONE) return &pad;
    return nullptr;
}

// A point STICK_AHEAD pixels from her steering point in the stick's
// direction, as the pointer would stand.
SDL_Point ahead_of_zindi(const Pad& pad) {
    const Point from = world::zindi->steering_point();
    const double tilt = std::hypot(pad.stick_x, pad.stick_y);
    return {static_cast<int>(std::lround(from.x + pad.stick_x / tilt * STICK_AHEAD)),
            static_cast<int>(std::lround(from.y + pad.stick_y / tilt * STICK_AHEAD))};
}

}  // namespace

void on_pad_added(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0 || find_pad(id)) return;
    ControllerPtr controller(SDL_GameControllerOpen(device_index));
    if (!controller) return;
    Pad pad;
    pad.id = id;
    pad.controller = std::move(controller);
    pads.push_back(std::move(pad));
}

void on_pad_removed(SDL_JoystickID id) {
    Pad* pad = find_pad(id);
    if (!pad) return;
    // No note is left sounding: every lane it held is let go.
    while (!pad->lanes.empty()) release_lane(*pad, pad->lanes.begin()->first);
    pads.erase(pads.begin() + (pad - pads.data()));
}

void on_pad_button(SDL_JoystickID id, int button, bool down) {
    Pad* pad = find_pad(id);
    if (!pad) return;
    if (down)
        press(*pad, button);
    else
        release(*pad, button);
}

void on_pad_axis(SDL_JoystickID id, int axis, int value) {
    Pad* pad = find_pad(id);
    if (!pad) return;
    // The stick is read at each frame (pads_frame).
    switch (axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            pull_trigger(*pad, 0, fraction(value));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            pull_trigger(*pad, 1, fraction(value));
            break;
        default:
            break;
    }
}

void pads_frame(double dt) {
    // Read rather than told: SDL's browser joystick takes a stick's first
    // tilt for its resting place and sends no motion for it, but keeps the
    // stick's state right.
    for (Pad& pad : pads) {
        SDL_GameController* c = pad.controller.get();
        pad.stick_x = fraction(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        pad.stick_y = fraction(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        move_stick(pad);
    }

    const bool back = std::any_of(pads.begin(), pads.end(), [](const Pad& p) { return p.back; });
    if (back && game_state == "Game" && curtain_direction == 0) {
        back_held += dt;
        // Sums of frame times miss 0.8 by a rounding error.
        if (back_held >= GIVE_UP_HOLD - 1e-9) {
            down_curtain();
            // Spent: giving up again takes a new press.
            for (Pad& pad : pads) pad.back = false;
        }
    } else {
        back_held = 0;
    }

    const Pad* pad = steering_pad();
    if (pad && game_state == "Game" && world::zindi) {
        steer_towards(ahead_of_zindi(*pad));
        steering = true;
    } else if (steering) {
        stop_steering();
        steering = false;
    }
}

std::size_t open_pads() {
    return pads.size();
}

void init_gamepads() {
    pads.clear();
    back_held = 0;
    steering = false;
}

}  // namespace shell
