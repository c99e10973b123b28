// The start-up every platform edge shares, its shut-down, and the reset.
#include "shell/startup.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/gamepad.hpp"
#include "shell/shell.hpp"
#include "ui/draw.hpp"
#include "ui/help.hpp"
#include "ui/menu.hpp"
#include "ui/prerender.hpp"
#include "world/aura.hpp"
#include "world/characters.hpp"
#include "world/swarm.hpp"

namespace shell {

namespace {

// The launcher's round portrait, drawn for windows.
const char* const ICON_PATH = "images/icon.png";

// Names the first hook the edge left empty, or nullptr.
const char* missing_hook(const Edge& edge) {
    if (!edge.open_game_file) return "open_game_file";
    if (!edge.open_audio) return "open_audio";
    if (!edge.open_window) return "open_window";
    if (!edge.frame_surface) return "frame_surface";
    if (!edge.close_window) return "close_window";
    if (!edge.choices.read) return "choices.read";
    if (!edge.choices.write) return "choices.write";
    return nullptr;
}

// The game's part once the media layer and the window are up: the catalogue
// (pictures in the window surface's format), the font, the buttons and their
// labels, the aura (unless the edge loads after its first frame), the
// shell's state.
void load_game(const SDL_Surface* window_surface, bool decode_ahead, bool after_first_frame,
               const StepDone& step_done) {
    auto done = [&step_done](const char* step) {
        if (step_done) step_done(step);
    };
    assets::load_catalogue(window_surface, decode_ahead, step_done, after_first_frame);
    ui::check_font();
    ui::open_fonts();
    done("font");
    ui::init_menu();
    ui::start_prerender();
    done("buttons");
    if (!after_first_frame) {
        world::build_aura();
        done("aura");
        // The page checks every piece of its files as they come instead.
        world::check_character_pictures();
        done("characters");
    }
    init_shell();
    assets::current_note = "pause";
}

// Drops everything load_game built, before the media layer is shut down;
// safe after a start-up that failed halfway.
void unload_game() {
    // The decoding thread first: it must be gone before the media layer goes.
    assets::stop_prefetch();
    init_gamepads();
    world::init_world();
    world::vignette.reset();
    world::vignette_push.reset();
    world::vignette_shrink.reset();
    ui::init_draw();
    assets::unload_catalogue();
    base::screen = nullptr;
}

}  // namespace

Startup::Startup(const Edge& edge, const StepDone& step_done) : up_(edge) {
    auto done = [&step_done](const char* step) {
        if (step_done) step_done(step);
    };
    if (const char* hook = missing_hook(up_.edge))
        throw StartupError(std::string("the platform edge gives no ") + hook);
    reset_program();
    base::set_game_file_opener(up_.edge.open_game_file);
    // Before the media layer: the icon is the first game file read, so a
    // game started from the wrong folder says so before anything else.
    up_.icon = assets::load_picture(ICON_PATH, nullptr);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw StartupError(std::string("no display: ") + SDL_GetError());
    up_.sdl = true;
    // Gamepads are a nicety: where SDL finds no way to them, the game plays
    // on with the keys and the mouse. Those already plugged in arrive as
    // added events.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (TTF_Init() != 0)
        throw StartupError(std::string("cannot initialise SDL_ttf: ") + TTF_GetError());
    up_.ttf = true;
    const int img_flags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(img_flags) & img_flags) != img_flags)
        throw StartupError(std::string("cannot initialise SDL_image: ") + IMG_GetError());
    up_.img = true;
    up_.sounds = up_.edge.open_audio();
    if (!up_.sounds) throw StartupError("the platform edge opened no sound module");
    sound::use(up_.sounds.get());
    // The music channel and `volume` at their start, 0.5.
    ui::set_volume(assets::volume);
    done("media layer");

    up_.window = up_.edge.open_window();
    if (!up_.window) throw StartupError(std::string("cannot open the window: ") + SDL_GetError());
    base::screen = up_.edge.frame_surface();
    if (!base::screen)
        throw StartupError(std::string("cannot get the window's surface: ") + SDL_GetError());
    SDL_SetWindowTitle(up_.window, TITLE);
    SDL_SetWindowIcon(up_.window, up_.icon.get());
    done("window");

    load_game(base::screen, up_.edge.decode_ahead, up_.edge.after_first_frame, step_done);
    load_choices(up_.edge.choices);
}

Startup::Up::~Up() {
    // Before anything of the media layer is released.
    unload_game();
    if (window) edge.close_window();
    sound::use(nullptr);
    sounds.reset();  // closes its sound output
    if (ttf) TTF_Quit();
    if (img) IMG_Quit();
    if (sdl) SDL_Quit();
    reset_program();
}

bool load_next_piece() {
    if (assets::load_next_picture()) return true;
    if (!world::vignette) world::build_aura();
    return false;
}

void reset_program() {
    notefall::init_notefall();
    world::init_world();
    ui::init_menu();
    ui::init_draw();
    ui::init_help();
    ui::init_prerender();
    assets::init_assets();
    init_shell();
    init_gamepads();
    view = {0, 0, WIDTH, HEIGHT};
    running = false;
    init_settings();
}

}  // namespace shell
