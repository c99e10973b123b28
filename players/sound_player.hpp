// Plays the sound rules' actions as the game makes them: the volume as the
// menu sets it, a note as the engine hands it to the note player, a button's
// blip, the switch to the win or lose screen. The sound rules' table
// (tests/sound_rules.txt) is written in these actions; the native tests and
// the page's tests both play it through here, each edge's sound module
// underneath.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

#include "base/assets.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace sound_player {

// One action: "volume 0.3", "note d4", "hover", "click", "win" or "lose".
// Throws std::invalid_argument for anything else.
inline void play(const std::string& action) {
    std::istringstream words(action);
    std::string verb, what;
    words >> verb >> what;
    if (verb == "volume" && !what.empty()) {
        ui::set_volume(std::stod(what));
    } else if (verb == "note" && !what.empty()) {
        assets::play_note(what);
    } else if ((verb == "hover" || verb == "click") && what.empty()) {
        assets::play_blip(verb == "hover" ? *assets::hover_sound : *assets::click_sound);
    } else if ((verb == "win" || verb == "lose") && what.empty()) {
        // The curtain's switch at the end of a game.
        shell::game_state = "Game";
        world::is_win = verb == "win";
        shell::state_control();
    } else {
        throw std::invalid_argument("no such sound action: " + action);
    }
}

// The catalogue's name of a loaded sound: a note's name, or "hover",
// "click", "win", "lose"; "?" for none of them.
inline std::string name_of(sound::SoundId id) {
    for (const auto& [name, sound] : assets::notes)
        if (sound->id() == id) return name;
    const std::pair<const char*, const assets::Sound*> others[] = {
        {"hover", assets::hover_sound.get()},
        {"click", assets::click_sound.get()},
        {"win", assets::win_sound.get()},
        {"lose", assets::lose_sound.get()}};
    for (const auto& [name, sound] : others)
        if (sound && sound->id() == id) return name;
    return "?";
}

}  // namespace sound_player
