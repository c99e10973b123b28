#include "shell/shell.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "ui/draw.hpp"
#include "ui/help.hpp"
#include "ui/menu.hpp"
#include "ui/rhythm_display.hpp"
#include "world/aura.hpp"
#include "world/characters.hpp"
#include "world/swarm.hpp"

namespace shell {

const char* const TITLE = "Zumbelo";
using base::screen;

std::string game_state = "Menu";
int curtain_direction = 0;
double curtain_position_x = WIDTH;
double curtain_speed = 500;
bool running = false;

namespace {

constexpr double CURTAIN_REST_SPEED = 500;  // pixels per second
constexpr double CURTAIN_MIN_SPEED = 100;
constexpr double CURTAIN_ACCELERATION = 200;  // pixels per second, per second
constexpr double CURTAIN_SWITCH_X = WIDTH / 2.0 - 100;

void blit_background(const SurfacePtr& picture) {
    if (picture) base::blit(picture.get(), screen, 0, 0);
}

// What holds each lane down now, by lane key: its key, gamepads' buttons.
std::map<std::string, std::vector<LaneSource>> held_lanes;

}  // namespace

void init_shell() {
    forget_last_frame();
    held_lanes.clear();
    game_state = "Menu";
    curtain_direction = 0;
    curtain_position_x = WIDTH;
    curtain_speed = CURTAIN_REST_SPEED;
}

void down_curtain() {
    if (curtain_direction == 0) curtain_direction = -1;
}

void move_curtain(double dt) {
    curtain_position_x += curtain_direction * dt * curtain_speed;
    curtain_speed += dt * curtain_direction * CURTAIN_ACCELERATION;
    if (curtain_speed < CURTAIN_MIN_SPEED) curtain_speed = CURTAIN_MIN_SPEED;
    // Tested only while closing, so each transition switches exactly once.
    if (curtain_direction == -1 && curtain_position_x <= CURTAIN_SWITCH_X) {
        state_control();
        curtain_direction = 1;
    }
    if (curtain_position_x > WIDTH) {
        curtain_position_x = WIDTH;
        curtain_direction = 0;
        curtain_speed = CURTAIN_REST_SPEED;
    }
}

void draw_curtain() {
    if (!assets::bg_curtain) return;
    base::blit(assets::bg_curtain.get(), screen, static_cast<int>(curtain_position_x), 0);
    base::blit(assets::bg_curtain.get(), screen, static_cast<int>(-curtain_position_x), 0);
}

void state_control() {
    if (game_state == "Menu") {
        start_game();
        game_state = "Game";
    } else if (game_state == "Game") {
        stop_game();
        if (world::is_win) {
            game_state = "Win";
            if (assets::win_sound) assets::play_sound(*assets::win_sound);
        } else {
            game_state = "Lose";
            if (assets::lose_sound) assets::play_sound(*assets::lose_sound);
        }
    } else {
        game_state = "Menu";
    }
}

void start_game() {
    world::zindi = world::set_zindi_character();
    world::munchbugs = world::set_munchbugs(10);
    world::time_left = 146;
    world::is_win = false;
    ui::show_instruction = false;
    notefall::reset_notefall();
    if (ui::autoplay) notefall::create_notefall();
}

void stop_game() {
    ui::autoplay = false;
    ui::button("AUTO_PLAY").change_text("Авто (выкл)");
    world::zindi.reset();
    world::munchbugs.reset();
    notefall::reset_notefall();
}

namespace {

// What the last menu frame left on screen: the menu's background everywhere
// except in `drawn`. Only draw() writes to the screen, so while no other
// screen or the curtain has been drawn since, giving those rectangles their
// background back gives the same pixels as repainting the whole background,
// at a fraction of the memory traffic.
struct MenuFrame {
    bool valid = false;
    const SDL_Surface* target = nullptr;
    const SDL_Surface* background = nullptr;
    std::vector<SDL_Rect> drawn;
} last_menu;

// Every pixel the practice lane may touch in the menu: the hit bar with its
// end discs (x 0 to 109) and the lanes above it, up to the window's top.
constexpr SDL_Rect MENU_LANE{0, 0, 111, HEIGHT};

void restore_background(SDL_Surface* background, SDL_Rect rect) {
    SDL_SetClipRect(screen, &rect);
    base::blit(background, screen, 0, 0);
    SDL_SetClipRect(screen, nullptr);
}

}  // namespace

void forget_last_frame() {
    last_menu.valid = false;
}

void main_menu_screen() {
    SDL_Surface* background = assets::bg_main_menu.get();
    if (last_menu.valid && last_menu.target == screen && last_menu.background == background) {
        for (const SDL_Rect& rect : last_menu.drawn) restore_background(background, rect);
    } else {
        blit_background(assets::bg_main_menu);
    }
    std::vector<SDL_Rect> drawn;
    for (const auto& [key, button] : ui::buttons) drawn.push_back(button.to_screen());
    if (ui::show_instruction) drawn.push_back(ui::draw_instruction());
    ui::draw_notefall();
    drawn.push_back(MENU_LANE);
    last_menu = {background != nullptr, screen, background, std::move(drawn)};
}

void main_game_screen() {
    blit_background(assets::bg_game);
    world::zindi->to_screen();
    world::vignette_check();
    for (const auto& munchbug : *world::munchbugs) munchbug.to_screen();
    ui::draw_notefall(world::zindi->get_position());
    ui::draw_outlined_text(std::to_string(static_cast<int>(world::time_left)), 30, {0, 0, 0},
                           {255, 255, 255}, {WIDTH / 2.0, 50});
}

void win_screen() {
    blit_background(assets::bg_win);
    ui::draw_outlined_text("Звонград спасён!", 50, {238, 155, 213}, {228, 75, 116},
                           {WIDTH / 2.0, HEIGHT - 100.0});
}

void lose_screen() {
    blit_background(assets::bg_lose);
    ui::draw_outlined_text("Звонград обречён", 50, {194, 141, 178}, {146, 80, 97},
                           {WIDTH / 2.0, HEIGHT - 100.0});
}

void update(double dt) {
    if (game_state == "Game") {
        world::zindi->move(
            {static_cast<double>(ui::mouse_pos.x), static_cast<double>(ui::mouse_pos.y)}, dt);
        world::munchbug_behaviour(dt);
        if (world::check_game_progress(dt)) down_curtain();
        world::aura_step(dt);
    }
    // The engine waits behind a moving curtain.
    if (curtain_direction != 0)
        move_curtain(dt);
    else if (ui::autoplay)
        notefall_autoplay(dt);
    else
        notefall::state_update(dt);
}

void draw() {
    if (game_state == "Menu") {
        main_menu_screen();
    } else {
        forget_last_frame();
        if (game_state == "Game")
            main_game_screen();
        else if (game_state == "Win")
            win_screen();
        else
            lose_screen();
    }
    if (curtain_direction != 0) {
        draw_curtain();
        forget_last_frame();
    }
}

bool keys_reach_engine() {
    return curtain_direction == 0 && game_state != "Win" && game_state != "Lose" && !ui::autoplay;
}

bool hold_lane(const std::string& lane, LaneSource source) {
    std::vector<LaneSource>& held = held_lanes[lane];
    const bool was_up = held.empty();
    if (std::find(held.begin(), held.end(), source) == held.end()) held.push_back(source);
    return was_up;
}

bool let_go_lane(const std::string& lane, LaneSource source) {
    std::vector<LaneSource>& held = held_lanes[lane];
    held.erase(std::remove(held.begin(), held.end(), source), held.end());
    return held.empty();
}

void on_key_down(SDL_Scancode key) {
    // The physical keys are held whatever the screen, so that a lane another
    // source holds too (a gamepad's button) is pressed once.
    const char* lane = notefall::lane_of_key(key);
    const bool first = !lane || hold_lane(lane, {KEYBOARD, key});
    if (first && keys_reach_engine()) notefall_key_down_control(key);
    if (curtain_direction == 0 && game_state == "Game" && key == SDL_SCANCODE_ESCAPE)
        down_curtain();
}

void on_key_up(SDL_Scancode key) {
    const char* lane = notefall::lane_of_key(key);
    const bool last = !lane || let_go_lane(lane, {KEYBOARD, key});
    if (last && keys_reach_engine()) notefall_key_up_control(key);
}

void notefall_key_down_control(SDL_Scancode key) {
    if (const char* lane = notefall::lane_of_key(key)) notefall_lane_down_control(lane);
}

void notefall_key_up_control(SDL_Scancode key) {
    if (const char* lane = notefall::lane_of_key(key)) notefall_lane_up_control(lane);
}

void notefall_lane_down_control(const std::string& lane) {
    assets::play_note(notefall::play_key_down(lane));
}

void notefall_lane_up_control(const std::string& lane) {
    assets::play_note(notefall::play_key_up(lane));
}

void on_mouse_move(SDL_Point pos) {
    ui::mouse_pos = pos;
    if (game_state == "Menu") ui::menu_mouse_move(pos);
}

void on_mouse_down(int button, SDL_Point pos) {
    if (button != SDL_BUTTON_LEFT) return;
    // The button sounds come whatever the curtain does.
    if (game_state == "Menu") ui::menu_click_sounds(pos);
    if (curtain_direction != 0) return;
    if (game_state == "Menu") {
        if (ui::menu_click(pos)) down_curtain();
    } else if (game_state == "Win" || game_state == "Lose") {
        down_curtain();
    } else if (game_state == "Game") {
        if (world::zindi) world::zindi->moving = !world::zindi->moving;
    }
}

namespace {

bool walking() {
    return world::zindi && world::zindi->moving;
}

// Whether a click in a game would switch her walking now.
bool game_takes_clicks() {
    return game_state == "Game" && curtain_direction == 0 && world::zindi;
}

}  // namespace

// Through the pointer's own handlers, so that no rule learns of fingers or
// sticks: the target moves, and a click starts or stops her walking.
void steer_towards(SDL_Point at) {
    on_mouse_move(at);
    if (game_takes_clicks() && !walking()) on_mouse_down(SDL_BUTTON_LEFT, at);
}

void stop_steering() {
    if (game_takes_clicks() && walking()) on_mouse_down(SDL_BUTTON_LEFT, ui::mouse_pos);
}

void notefall_autoplay(double dt) {
    std::string note = notefall::play_melody(dt);
    if (note != assets::current_note) assets::play_note(note);
}

}  // namespace shell
