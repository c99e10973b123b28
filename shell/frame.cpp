// The frame step that a platform edge calls and the dispatch of its events.
#include <algorithm>

#include "shell/gamepad.hpp"
#include "shell/shell.hpp"

namespace shell {

// The rectangle that to_frame measures mouse positions against; it starts at the frame's own size
// with its corner at 0, 0.
SDL_Rect view{0, 0, WIDTH, HEIGHT};

namespace {

SDL_Point to_frame(int x, int y) {
    const Pos p = window_to_frame({x, y}, {view.x, view.y, view.w, view.h});
    return {p.x, p.y};
}

}  // namespace

// Time beyond MAX_FRAME_DT is dropped, not made up in later frames.
void frame_step(double dt) {
    dt = std::min(dt, MAX_FRAME_DT);
    // Before update, so that the stick's steering and a give-up by holding Back already count in
    // this frame.
    pads_frame(dt);
    update(dt);
    draw();
}

void dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
            // A held key counts as one press.
            if (!event.key.repeat) on_key_down(event.key.keysym.scancode);
            break;
        case SDL_KEYUP:
            on_key_up(event.key.keysym.scancode);
            break;
        case SDL_MOUSEBUTTONDOWN:
            on_mouse_down(event.button.button, to_frame(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            on_mouse_move(to_frame(event.motion.x, event.motion.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // on_pad_added looks up the instance id behind this index; the later pad events name
            // the pad by that id.
            on_pad_added(event.cdevice.which);  // a device index
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            on_pad_removed(event.cdevice.which);  // an instance id
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            on_pad_button(event.cbutton.which, event.cbutton.button,
                          event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Only the triggers act on this, the stick being polled in pads_frame: a raw value of
            // 16384 (just over half) presses, 8191 (just under a quarter) lets go.
            on_pad_axis(event.caxis.which, event.caxis.axis, event.caxis.value);
            break;
        default:
            break;
    }
}

}  // namespace shell
