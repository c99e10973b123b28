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

private:
    SDL_Joystick* joystick_ = nullptr;
};

// J, K and L stand for X, A and B under the right hand, as A, S and D do.
SDL_GameControllerButton button_of(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_J:
            return SDL_CONTROLLER_BUTTON_X;
        case SDL_SCANCODE_K:
            return SDL_CONTROLLER_BUTTON_A;
        case SDL_SCANCODE_L:
            return SDL_CONTROLLER_BUTTON_B;
        default:
            return SDL_CONTROLLER_BUTTON_INVALID;
    }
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
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                const SDL_GameControllerButton button = button_of(e.key.keysym.scancode);
                if (button != SDL_CONTROLLER_BUTTON_INVALID) {
                    if (!e.key.repeat) gamepad.set(button, e.type == SDL_KEYDOWN);
                    return;
                }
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
