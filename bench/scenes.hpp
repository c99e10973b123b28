// The benchmark's scenes, set up through the game's own functions; shared by
// the desktop benchmark and the one that runs inside the browser page.
#pragma once

#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace bench {

// The menu at rest: no game, no help, no autoplay, a fresh lane.
inline void to_menu() {
    if (shell::game_state == "Game") shell::stop_game();
    shell::init_shell();
    ui::show_instruction = false;
    ui::autoplay = false;
    notefall::reset_notefall();
}

// The menu with help page 4 open and the practice lane full of notes.
inline void help_page() {
    to_menu();
    ui::show_instruction = true;
    ui::instruction_page = 4;
    ui::autoplay = true;
    notefall::create_notefall();
}

// A game with 60 creatures, the lane full and the score at 100.
inline void start_full_game() {
    to_menu();
    ui::autoplay = true;
    shell::start_game();
    shell::game_state = "Game";
    for (int wave = 0; wave < 5; ++wave) {
        auto more = world::set_munchbugs(10);
        world::munchbugs->insert(world::munchbugs->end(), more.begin(), more.end());
    }
}

}  // namespace bench
