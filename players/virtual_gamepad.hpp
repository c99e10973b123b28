// A gamepad of the standard layout, plugged in for as long as it lives, for
// the tests and the benchmark: SDL's virtual joystick with a GameController's
// buttons and axes in SDL's order, so that virtual button b is
// SDL_GameControllerButton b. The game sees its changes at SDL's next pump,
// as a real gamepad's.
#pragma once

#include <SDL.h>

namespace players {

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
    ~VirtualGamepad() { unplug(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // False when SDL could not make it (SDL_GetError says why).
    bool plugged() const { return joystick_ != nullptr; }
    SDL_JoystickID id() const { return SDL_JoystickInstanceID(joystick_); }
    void set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void set_axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    // A trigger all the way in, or at rest (the bottom of its axis).
    void pull(SDL_GameControllerAxis trigger, bool in) {
        set_axis(trigger, in ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
    }
    // Closed and detached: the game hears it removed.
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID gone = id();
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == gone) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace players
