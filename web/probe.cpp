// What the page's tests and benchmark read of the running game, called from
// JavaScript (Module.ccall). Reading only, but for the sound rules' probes
// at the end, which say what they change.
#include <SDL.h>
#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "players/sound_player.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "web/web.hpp"
#include "world/characters.hpp"

extern "C" {
// web/sounds.js
char* zumbelo_sound_calls_json();
int zumbelo_sound_pending();
int zumbelo_sound_live(int id);
void zumbelo_sound_silence_all();
}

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

// The lane keys held as the game's input sees them: 1 for the left lane's
// (A), 2 for the middle's (S), 4 for the right's (D), added.
EMSCRIPTEN_KEEPALIVE int zumbelo_lane_keys_held() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    int held = 0;
    for (std::size_t i = 0; i < notefall::LANE_KEYS.size(); ++i)
        if (keys[notefall::LANE_KEYS[i].scancode]) held |= 1 << i;
    return held;
}

// The engine's note lines as its state holds them, for comparing with the
// page's large view: {"bar_y", "one_key", "lines": [{"lane", "bottom",
// "height", "failed"}]}, frame pixels.
EMSCRIPTEN_KEEPALIVE const char* zumbelo_note_lines() {
    static std::string json;
    json = "{\"bar_y\": " + std::to_string(notefall::bar_y) +
           ", \"one_key\": " + (notefall::one_key_mode ? "true" : "false") + ", \"lines\": [";
    const char* comma = "";
    for (const notefall::NoteLine& line : notefall::note_lines) {
        json += comma;
        json += "{\"lane\": " + std::to_string(line.position) +
                ", \"bottom\": " + std::to_string(line.y) +
                ", \"height\": " + std::to_string(line.height) +
                ", \"failed\": " + (line.failed ? "true" : "false") + "}";
        comma = ", ";
    }
    json += "]}";
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE double zumbelo_step_ms() {
    return web::last_step_cost_ms();
}

// What the sound module did since the last call, as a JSON array of
// {start, volume, gain, dropped, event, time} and {fade, ms, ramped, event,
// time}, ids as the module numbers them; reading it clears it.
EMSCRIPTEN_KEEPALIVE const char* zumbelo_sound_calls() {
    static std::string calls;
    char* text = zumbelo_sound_calls_json();
    calls = text;
    std::free(text);
    return calls.c_str();
}

// How many of the sounds the browser is still decoding.
EMSCRIPTEN_KEEPALIVE int zumbelo_sounds_decoding() {
    return zumbelo_sound_pending();
}

// How many instances of a sound are sounding, fading ones too.
EMSCRIPTEN_KEEPALIVE int zumbelo_sound_instances(int id) {
    return zumbelo_sound_live(id);
}

// The catalogue's name of a sound id ("d4", "hover", "win"...).
EMSCRIPTEN_KEEPALIVE const char* zumbelo_sound_name(int id) {
    static std::string name;
    name = sound_player::name_of(id);
    return name.c_str();
}

// Changes the game: plays one of the sound rules' actions ("note d4",
// "volume 0.3", "win"...) as the game would; "win" and "lose" end a game
// even on the menu. Returns "" or why the action could not be played.
EMSCRIPTEN_KEEPALIVE const char* zumbelo_play_sound_action(const char* action) {
    static std::string failure;
    failure.clear();
    try {
        sound_player::play(action);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    return failure.c_str();
}

// Changes the game: the sounds' start values back (`volume`, the current
// note) and every instance stopped, so a sound rule's case starts as in a
// fresh program.
EMSCRIPTEN_KEEPALIVE void zumbelo_sound_reset() {
    zumbelo_sound_silence_all();
    assets::init_assets();
    ui::set_volume(assets::volume);
}
}
