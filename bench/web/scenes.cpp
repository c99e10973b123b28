// The benchmark's scenes inside the browser page, called from JavaScript
// (Module.ccall) between animation frames.
#include "bench/scenes.hpp"

#include <emscripten.h>

extern "C" {

// 0: the menu at rest; 1: help page 4 with a full lane; 2: a game with 60
// creatures, the clock far from a wave or the end.
EMSCRIPTEN_KEEPALIVE void zumbelo_bench_scene(int scene) {
    if (scene == 0) bench::to_menu();
    if (scene == 1) bench::help_page();
    if (scene == 2) {
        bench::start_full_game();
        world::time_left = 139;
    }
}
}
