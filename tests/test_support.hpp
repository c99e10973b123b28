// Helpers shared by the tests: a clean program state and an off-screen frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include "main/assets.hpp"
#include "main/common.hpp"
#include "main/shell.hpp"
#include "notefall/notefall.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace test_support {

// Every subsystem back to its start values, drawing into an off-screen frame
// of the window's size. Tests run in the build folder, next to the assets.
class ProgramState {
public:
    ProgramState() {
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        TTF_Init();
        frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
        shell::screen = frame_.get();
        notefall::init_notefall();
        world::init_world();
        ui::init_menu();
        shell::init_shell();
        assets::init_assets();
    }
    ~ProgramState() {
        world::init_world();
        ui::init_draw();
        shell::screen = nullptr;
    }
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

private:
    SurfacePtr frame_;
};

inline SDL_Event key_event(Uint32 type, SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event quit_event() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

inline SDL_Event motion_event(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event button_event(int button, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace test_support
