#include "bench/gamepad_play.hpp"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "desktop/desktop.hpp"
#include "players/virtual_gamepad.hpp"
#include "shell/shell.hpp"
#include "ui/prerender.hpp"

namespace bench {

namespace {

using players::VirtualGamepad;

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
        if (!gamepad.plugged()) {
            std::fprintf(stderr, "zumbelo_bench: no virtual gamepad: %s\n", SDL_GetError());
            return 1;
        }
        shell::running = true;
        const shell::GameFrame game = program.game_frame();
        desktop::LoopIo io = desktop::game_loop_io(game);
        io.handle = [&game, &gamepad](const SDL_Event& e) {
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
                plays_the_gamepad(e.key.keysym.scancode)) {
                if (!e.key.repeat) press(gamepad, e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                return;
            }
            game.event(e);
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
