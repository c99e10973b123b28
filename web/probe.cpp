// What the page's tests and benchmark read of the running game, called from
// JavaScript (Module.ccall). Reading only: they change nothing.
#include <SDL.h>
#include <emscripten.h>

#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "web/web.hpp"
#include "world/characters.hpp"

extern "C" {

// "Menu", "Game", "Win" or "Lose".
EMSCRIPTEN_KEEPALIVE const char* zumbelo_game_state() {
    return shell::game_state.c_str();
}

// The rhythm score, 0..100.
EMSCRIPTEN_KEEPALIVE double zumbelo_score() {
    return notefall::score;
}

// Whether the curtain is at rest.
EMSCRIPTEN_KEEPALIVE int zumbelo_curtain_at_rest() {
    return shell::curtain_direction == 0;
}

// Zindi's place (her picture's top left corner), frame pixels; -1 when
// there is no game.
EMSCRIPTEN_KEEPALIVE double zumbelo_zindi_x() {
    return world::zindi ? world::zindi->get_position().x : -1;
}

EMSCRIPTEN_KEEPALIVE double zumbelo_zindi_y() {
    return world::zindi ? world::zindi->get_position().y : -1;
}

// The lane keys held as the game's input sees them: 1 for A, 2 for S, 4
// for D, added.
EMSCRIPTEN_KEEPALIVE int zumbelo_lane_keys_held() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_A] | keys[SDL_SCANCODE_S] << 1 | keys[SDL_SCANCODE_D] << 2;
}

EMSCRIPTEN_KEEPALIVE double zumbelo_step_ms() {
    return web::last_step_cost_ms();
}
}
