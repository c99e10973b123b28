// The game's start-up and shut-down, the same for every platform edge, and
// the one reset that puts every program-wide value back to its start.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "base/common.hpp"
#include "base/files.hpp"
#include "base/sound.hpp"
#include "shell/settings.hpp"

namespace shell {

// Told the name of each start-up step as it ends, for the benchmark's
// breakdown of start-up time; may be empty.
using StepDone = std::function<void(const char* step)>;

// What only a platform edge knows, handed to the start-up. Every hook must be
// given: a start-up that meets an empty one refuses to begin, so an edge
// cannot skip a step unnoticed.
struct Edge {
    // How this platform opens a game file (the desktop's checks its
    // descriptor); used from the icon on.
    base::GameFileOpener open_game_file = nullptr;
    // Once the media layer is up: the module the catalogue's sounds play
    // through, with the sound output it owns open (or else silent playing)
    // until it is destroyed; throws StartupError when not even that can be
    // had.
    std::function<std::unique_ptr<sound::Module>()> open_audio;
    // Opens the window; the start-up then sets its title and icon. Throws
    // StartupError.
    std::function<SDL_Window*()> open_window;
    // The surface the game draws its frames on (base::screen), once the
    // window is open: the window's own, or a frame of the edge's.
    std::function<SDL_Surface*()> frame_surface;
    std::function<void()> close_window;
    // Where the player's choices are kept.
    ChoicesStore choices;
    // Pictures are decoded on a second thread meanwhile (not where there are
    // no threads).
    bool decode_ahead = false;
    // The edge loads what the menu's first frame does not show (the other
    // screens' and the help pages' pictures, the aura) after that frame,
    // piece by piece with load_next_piece(): where there is no second
    // thread to decode them meanwhile, they would hold that frame back.
    bool after_first_frame = false;
};

// Everything start-up brings up, in its order: every value at its start, the
// icon, the media layer, the music channel and `volume`, the window with its
// title and icon, the catalogue, the font, the buttons, the aura, the shell
// state, the kept choices. Shut down exactly once, in reverse, by the
// destructor, also after a start-up that failed halfway. Throws
// GameFileError or StartupError.
class Startup {
public:
    explicit Startup(const Edge& edge, const StepDone& step_done = nullptr);
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

private:
    // What is up so far; a member, so that its destructor, which shuts down
    // what is up, also runs when start-up fails halfway.
    struct Up {
        Edge edge;
        bool sdl = false, ttf = false, img = false;
        std::unique_ptr<sound::Module> sounds;
        SDL_Window* window = nullptr;
        SurfacePtr icon;  // released last, after the decoding thread has stopped
        explicit Up(const Edge& e) : edge(e) {}
        Up(const Up&) = delete;
        Up& operator=(const Up&) = delete;
        ~Up();
    };
    Up up_;
};

// Every program-wide value of every room back to its start, as a fresh
// program has it before start-up: the engine, the world, the menu, the
// drawing caches, the catalogue's playback state, the shell (`view`
// included) and the choices' keeper. Loaded pictures and sounds stay loaded.
void reset_program();

// For an edge that loads after its first frame: one more piece (a picture
// of the catalogue, then, last, the aura); false once everything is loaded.
// Throws GameFileError.
bool load_next_piece();

}  // namespace shell
