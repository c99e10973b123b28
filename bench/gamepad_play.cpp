#include "bench/gamepad_play.hpp"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "desktop/desktop.hpp"
#include "shell/shell.hpp"
#include "ui/prerender.hpp"

namespace bench {

namespace {

// SDL's virtual joystick with a GameController's buttons and axes in SDL's
// order: virtual button b is SDL_GameControllerButton b.
class VirtualGamepad {
public:
    VirtualGamepad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) return;
        pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, false);
        pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    }
    ~VirtualGamepad() {
        if (joystick_) SDL_JoystickClose(joystick_);
    }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;
    bool ok() const { return joystick_ != nullptr; }
    // Seen by the game at SDL's next pump, as a real gamepad's change is.
    void set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    // A trigger all the way in, or at rest (the bottom of its axis).
    void pull(SDL_GameControllerAxis trigger, bool in) {
        SDL_JoystickSetVirtualAxis(joystick_, trigger,
                                   in ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// J, K and L play the practice lane's left, middle and right through the
// controls that play it in the menu: the left shoulder button, the left
// trigger and the right shoulder button.
void press(VirtualGamepad& gamepad, SDL_Scancode key, bool down) {
    if (key == SDL_SCANCODE_J) gamepad.set(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, down);
    if (key == SDL_SCANCODE_K) gamepad.pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT, down);
    if (key == SDL_SCANCODE_L) gamepad.set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, down);
}

bool plays_the_gamepad(SDL_Scancode key) {
    return key == SDL_SCANCODE_J || key == SDL_SCANCODE_K || key == SDL_SCANCODE_L;
}

}  // namespace

int gamepad_play() {
    try {
        desktop::Program program;
        VirtualGamepad gamepad;
        if (!gamepad.ok()) {
            std::fprintf(stderr, "zumbelo_bench: no virtual gamepad: %s\n", SDL_GetError());
            return 1;
        }
        shell::running = true;
        desktop::LoopIo io = desktop::system_loop_io();
        io.frame = [&program](double dt) {
            program.keep_sound();
            shell::frame_step(dt);
            program.present();
        };
        io.handle = [&program, &gamepad](const SDL_Event& e) {
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
                plays_the_gamepad(e.key.keysym.scancode)) {
                if (!e.key.repeat) press(gamepad, e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                return;
            }
            program.handle(e);
            shell::dispatch(e);
        };
        io.idle_step = ui::prerender_next;
        desktop::run_loop(io);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo_bench: %s\n", error.what());
    }
    return 1;
}

}  // namespace bench
