// What the page's tests and benchmark read of the running game, called from
// JavaScript (Module.ccall). Reading only: they change nothing.
#include <emscripten.h>

#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "web/web.hpp"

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

EMSCRIPTEN_KEEPALIVE double zumbelo_step_ms() {
    return web::last_step_cost_ms();
}
}
