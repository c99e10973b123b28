// Gamepads through SDL's virtual joystick, opened by the game as a
// GameController, their events taken from SDL's queue and handed to the
// game's own dispatch between frames: the lanes judged as the keys are, the
// stick steering, Back's hold, the menu and the help pages, two gamepads,
// and a gamepad pulled out mid-note.
#include "shell/gamepad.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "players/sound_player.hpp"
#include "players/virtual_gamepad.hpp"
#include "shell/game_frame.hpp"
#include "test_support.hpp"
#include "world/characters.hpp"

namespace {

constexpr double FRAME = 1.0 / 60;
constexpr Sint16 FULL = 32767;

// The shared virtual gamepad (its triggers at rest), checked to be there.
class VirtualPad : public players::VirtualGamepad {
public:
    VirtualPad() { EXPECT_TRUE(plugged()) << SDL_GetError(); }
};

// The game frame of an edge that has nothing of its own to add.
const shell::GameFrame game;

// SDL's own queue, as the edges empty it: pumping reads the gamepads.
void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) game.event(event);
}

// Frames as an edge runs them: the frame, then the events.
void frames(int count, double dt = FRAME) {
    for (int i = 0; i < count; ++i) {
        game.frame(dt);
        pump();
    }
}

void frames_for(double seconds, double dt = FRAME) {
    frames(static_cast<int>(seconds / dt + 0.5), dt);
}

// Until the curtain is back at rest.
void through_the_curtain() {
    for (int i = 0; i < 600 && shell::curtain_direction != 0; ++i) frames(1);
    ASSERT_EQ(shell::curtain_direction, 0);
}

class GamepadTest : public ::testing::Test {
protected:
    GamepadTest() {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sound::use(&sounds);
        assets::load_catalogue(nullptr, false);
        // The wrong notes are drawn from a source; the tests compare runs.
        notefall::random_int = [](int lo, int) { return lo; };
    }
    ~GamepadTest() override {
        shell::init_gamepads();
        world::init_world();
        assets::unload_catalogue();
        sound::use(nullptr);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // The sounds started since the last look, by the catalogue's names.
    std::vector<std::string> started() {
        std::vector<std::string> names;
        for (const std::string& call : sounds.calls) {
            std::istringstream words(call);
            std::string verb;
            int id = -1;
            words >> verb >> id;
            if (verb == "start") names.push_back(sound_player::name_of(id));
        }
        sounds.calls.clear();
        return names;
    }

    void start_a_game() {
        shell::game_state = "Menu";
        shell::state_control();
        ASSERT_EQ(shell::game_state, "Game");
        // The rhythm display places the game's lane when it draws.
        frames(1);
    }

    test_support::ProgramState state;
    test_support::RecordingSounds sounds;
};

// Plugged in before the game looks: the added event opens it.
class OnePadTest : public GamepadTest {
protected:
    OnePadTest() {
        pump();
        EXPECT_EQ(shell::open_pads(), 1u);
    }
    void press(SDL_GameControllerButton button) {
        pad.set(button, true);
        pump();
    }
    void release(SDL_GameControllerButton button) {
        pad.set(button, false);
        pump();
    }
    void tap(SDL_GameControllerButton button) {
        press(button);
        release(button);
    }
    // The game reads the stick at its next frame.
    void tilt(double x, double y) {
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * FULL));
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * FULL));
        pump();
        frames(1);
    }
    VirtualPad pad;
};

TEST_F(OnePadTest, StartInTheMenuStartsAGame) {
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(shell::curtain_direction, -1);
    EXPECT_EQ(started(), (std::vector<std::string>{"click"}));
    release(SDL_CONTROLLER_BUTTON_START);
    through_the_curtain();
    EXPECT_EQ(shell::game_state, "Game");
    ASSERT_TRUE(world::zindi);
    // Start in a game does nothing.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(shell::curtain_direction, 0);
}

TEST_F(OnePadTest, TheStickSteersHerAndLetGoSheStands) {
    struct Case {
        const char* what;
        Sint16 x, y;
        int dx, dy;  // the signs of her steps
    };
    const Case cases[] = {
        {"right", FULL, 0, 1, 0},
        {"left", -FULL, 0, -1, 0},
        {"up", 0, -FULL, 0, -1},
        {"down", 0, FULL, 0, 1},
        {"half way up and left", -FULL / 2, -FULL / 2, -1, -1},
        {"inside the dead zone", FULL / 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_a_game();
        const Point from = world::zindi->get_position();
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        pump();
        frames_for(0.5);
        const Point walked = world::zindi->get_position();
        const auto sign = [](double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; };
        EXPECT_EQ(sign(walked.x - from.x), c.dx);
        EXPECT_EQ(sign(walked.y - from.y), c.dy);
        EXPECT_EQ(world::zindi->moving, c.dx != 0 || c.dy != 0);

        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        pump();
        frames(1);
        const Point stood = world::zindi->get_position();
        frames_for(0.5);
        EXPECT_FALSE(world::zindi->moving);
        EXPECT_EQ(world::zindi->get_position().x, stood.x);
        EXPECT_EQ(world::zindi->get_position().y, stood.y);
        world::init_world();
    }
}

// What the engine made of one press, a held note and its release.
struct Judged {
    double score_pressed, score_held, score_released;
    std::string note_pressed, note_released;
    int playing_note;
    bool operator==(const Judged& o) const {
        return score_pressed == o.score_pressed && score_held == o.score_held &&
               score_released == o.score_released && note_pressed == o.note_pressed &&
               note_released == o.note_released && playing_note == o.playing_note;
    }
};

std::ostream& operator<<(std::ostream& out, const Judged& j) {
    return out << j.score_pressed << " " << j.note_pressed << ", held " << j.score_held
               << ", released " << j.score_released << " " << j.note_released << ", note "
               << j.playing_note;
}

// From a fresh lane at a score of 50: down, 0.2 s held, up.
template <typename Down, typename Up>
Judged judge(Down down, Up up) {
    notefall::reset_notefall();
    assets::current_note = "pause";
    notefall::score = 50;
    Judged j{};
    down();
    j.score_pressed = notefall::score;
    j.note_pressed = assets::current_note;
    frames_for(0.2);
    j.score_held = notefall::score;
    up();
    j.score_released = notefall::score;
    j.note_released = assets::current_note;
    j.playing_note = notefall::playing_note;
    return j;
}

TEST_F(OnePadTest, LaneControlsAreJudgedAsTheirKeysInAGame) {
    struct Case {
        int control;  // a button, or an axis for a trigger
        bool trigger;
        SDL_Scancode key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_X, false, SDL_SCANCODE_A},
        {SDL_CONTROLLER_BUTTON_A, false, SDL_SCANCODE_S},
        {SDL_CONTROLLER_BUTTON_B, false, SDL_SCANCODE_D},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, SDL_SCANCODE_A},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, SDL_SCANCODE_S},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, SDL_SCANCODE_D},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false, SDL_SCANCODE_A},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false, SDL_SCANCODE_D},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, true, SDL_SCANCODE_S},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true, SDL_SCANCODE_S},
    };
    start_a_game();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.trigger ? "trigger axis " : "button ") << c.control);
        const Judged by_key =
            judge([&] { shell::on_key_down(c.key); }, [&] { shell::on_key_up(c.key); });
        const auto set = [&](bool down) {
            if (c.trigger)
                pad.set_axis(static_cast<SDL_GameControllerAxis>(c.control), down ? FULL : -32768);
            else
                pad.set(static_cast<SDL_GameControllerButton>(c.control), down);
            pump();
        };
        const Judged by_pad = judge([&] { set(true); }, [&] { set(false); });
        EXPECT_EQ(by_pad, by_key);
        EXPECT_NE(by_pad.note_pressed, "pause");
        EXPECT_EQ(by_pad.note_released, "pause");
    }
}

// A lane held by its key and a button at once is pressed and released once.
TEST_F(OnePadTest, ALaneHeldByAKeyAndAButtonCountsOnce) {
    start_a_game();
    const Judged by_key =
        judge([] { shell::on_key_down(SDL_SCANCODE_A); }, [] { shell::on_key_up(SDL_SCANCODE_A); });
    const Judged by_both = judge(
        [&] {
            shell::on_key_down(SDL_SCANCODE_A);
            press(SDL_CONTROLLER_BUTTON_X);
        },
        [&] {
            shell::on_key_up(SDL_SCANCODE_A);
            EXPECT_NE(assets::current_note, "pause") << "the button still holds the lane";
            release(SDL_CONTROLLER_BUTTON_X);
        });
    EXPECT_EQ(by_both, by_key);
}

TEST_F(OnePadTest, BackHeldGivesTheGameUpATapDoesNot) {
    struct Case {
        const char* what;
        double held, dt;  // seconds of frame time, the frames' dt
        bool gives_up;
    };
    const Case cases[] = {
        {"a tap", 0.1, FRAME, false},
        {"nearly", 0.7, FRAME, false},
        {"0.8 s", 0.8, FRAME, true},
        {"0.8 s in slow frames", 0.8, 0.05, true},
        // Eight frames of 0.1 s add up to a hair under 0.8.
        {"0.8 s in frames of 0.1 s", 0.8, 0.1, true},
        {"long", 1.5, FRAME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_a_game();
        press(SDL_CONTROLLER_BUTTON_BACK);
        frames_for(c.held, c.dt);
        release(SDL_CONTROLLER_BUTTON_BACK);
        EXPECT_EQ(shell::curtain_direction, c.gives_up ? -1 : 0);
        frames_for(1.0);
        EXPECT_EQ(shell::curtain_direction, c.gives_up ? -1 : 0) << "a released Back does nothing";
        through_the_curtain();
        EXPECT_EQ(shell::game_state, c.gives_up ? "Lose" : "Game");
        shell::init_shell();
        world::init_world();
    }
}

TEST_F(OnePadTest, AOrStartOnTheOutcomeScreensGoesBackToTheMenu) {
    struct Case {
        const char* state;
        SDL_GameControllerButton button;
        bool back;
    };
    const Case cases[] = {
        {"Win", SDL_CONTROLLER_BUTTON_A, true},      {"Lose", SDL_CONTROLLER_BUTTON_A, true},
        {"Lose", SDL_CONTROLLER_BUTTON_START, true}, {"Win", SDL_CONTROLLER_BUTTON_START, true},
        {"Lose", SDL_CONTROLLER_BUTTON_B, false},    {"Lose", SDL_CONTROLLER_BUTTON_X, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " button " << c.button);
        shell::init_shell();
        shell::game_state = c.state;
        started();
        press(c.button);
        release(c.button);
        EXPECT_EQ(started(), std::vector<std::string>{}) << "no note, no click";
        EXPECT_EQ(shell::curtain_direction, c.back ? -1 : 0);
        through_the_curtain();
        EXPECT_EQ(shell::game_state, c.back ? "Menu" : c.state);
    }
}

// The lit button: the one menu button whose hover is set.
std::string lit() {
    std::string key;
    for (const auto& [k, b] : ui::buttons)
        if (b.hover) key += (key.empty() ? "" : "+") + k;
    return key;
}

TEST_F(OnePadTest, TheMenuIsWalkedWithTheDpadAndTheStickAndAButtonPressed) {
    using B = SDL_GameControllerButton;
    struct Step {
        const char* what;
        B button;  // STICK: the stick, pushed to (x, y), fractions of a full tilt
        double x, y;
        bool from_the_middle;  // the stick first comes back to the middle
        const char* lit;
        bool hover_sound;
    };
    const B UP = SDL_CONTROLLER_BUTTON_DPAD_UP, DOWN = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            RIGHT = SDL_CONTROLLER_BUTTON_DPAD_RIGHT, STICK = SDL_CONTROLLER_BUTTON_INVALID;
    const Step steps[] = {
        {"none lit: the first", DOWN, 0, 0, false, "PLAY", true},
        {"up at the top", UP, 0, 0, false, "PLAY", false},
        {"down", DOWN, 0, 0, false, "EASY_MODE", true},
        {"stick down", STICK, 0, 1, true, "AUTO_PLAY", true},
        {"stick held down, wavering", STICK, 0.1, 0.8, false, "AUTO_PLAY", false},
        {"stick eased, not centred", STICK, 0, 0.4, false, "AUTO_PLAY", false},
        {"stick down again from there", STICK, 0, 1, false, "AUTO_PLAY", false},
        {"stick back and down again", STICK, 0, 1, true, "ONE_KEY", true},
        {"down to the pair", DOWN, 0, 0, false, "LOUDER", true},
        {"right in the pair", RIGHT, 0, 0, false, "QUIETER", true},
        {"right at the end", RIGHT, 0, 0, false, "QUIETER", false},
        {"down", DOWN, 0, 0, false, "INSTRUCTION", true},
        {"down at the bottom", DOWN, 0, 0, false, "INSTRUCTION", false},
        {"stick up", STICK, 0, -1, true, "LOUDER", true},
        {"stick left: none further", STICK, -1, 0, true, "LOUDER", false},
        {"stick right", STICK, 1, 0, true, "QUIETER", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        started();
        if (s.button == STICK) {
            if (s.from_the_middle) tilt(0, 0);
            tilt(s.x, s.y);
        } else {
            press(s.button);
            release(s.button);
        }
        EXPECT_EQ(lit(), s.lit);
        EXPECT_EQ(started(),
                  s.hover_sound ? std::vector<std::string>{"hover"} : std::vector<std::string>{});
    }
    tilt(0, 0);

    // The pointer moved last: it lights its button, and the d-pad goes on
    // from there.
    shell::on_mouse_move({200, 60});
    EXPECT_EQ(lit(), "PLAY");
    tap(DOWN);
    EXPECT_EQ(lit(), "EASY_MODE");
    started();

    // A presses the lit button as a click does: its sound, its action, and
    // no note in the practice lane.
    press(SDL_CONTROLLER_BUTTON_A);
    release(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(notefall::easy_add, 10);
    EXPECT_EQ(started(), (std::vector<std::string>{"click"}));
    EXPECT_EQ(assets::current_note, "pause");
    EXPECT_FALSE(notefall::playing_now);
    tap(UP);
    started();
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(shell::curtain_direction, -1) << "A on the lit \"Играть\" starts a game";
}

TEST_F(OnePadTest, HelpPagesAreTurnedAndClosed) {
    using B = SDL_GameControllerButton;
    // Down seven times lights "Как играть"; A opens the help.
    for (int i = 0; i < 7; ++i) tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(lit(), "INSTRUCTION");
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(ui::show_instruction);
    struct Step {
        B button;  // SDL_CONTROLLER_BUTTON_INVALID: the stick pushed by x
        int x;
        int page;
        bool shown;
    };
    const B LEFT = SDL_CONTROLLER_BUTTON_DPAD_LEFT, RIGHT = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            STICK = SDL_CONTROLLER_BUTTON_INVALID;
    const Step steps[] = {
        {RIGHT, 0, 2, true},
        {RIGHT, 0, 3, true},
        {LEFT, 0, 2, true},
        {STICK, 1, 3, true},
        {STICK, -1, 2, true},
        {LEFT, 0, 1, true},
        {LEFT, 0, 1, true},  // "Назад" on page 1 stays there, with its click
        {SDL_CONTROLLER_BUTTON_B, 0, 1, false},
        {SDL_CONTROLLER_BUTTON_B, 0, 1, false},  // B with the help closed: nothing
    };
    bool was_shown = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "button " << s.button << " stick " << s.x);
        started();
        if (s.button == STICK) {
            tilt(s.x, 0);
            tilt(0, 0);
        } else {
            press(s.button);
            release(s.button);
        }
        EXPECT_EQ(ui::instruction_page, s.page);
        EXPECT_EQ(ui::show_instruction, s.shown);
        EXPECT_EQ(started(),
                  was_shown ? std::vector<std::string>{"click"} : std::vector<std::string>{});
        EXPECT_EQ(lit(), "INSTRUCTION") << "turning pages lights no other button";
        was_shown = s.shown;
    }
}

// In the menu the face buttons and the d-pad work the menu, so the practice
// lane answers to the shoulder buttons and the triggers.
TEST_F(OnePadTest, InTheMenuTheShouldersPlayThePracticeLane) {
    struct Case {
        SDL_GameControllerButton button;
        bool plays;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true},
        {SDL_CONTROLLER_BUTTON_X, false},           {SDL_CONTROLLER_BUTTON_A, false},
        {SDL_CONTROLLER_BUTTON_B, false},           {SDL_CONTROLLER_BUTTON_DPAD_LEFT, false},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, false},   {SDL_CONTROLLER_BUTTON_Y, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        notefall::reset_notefall();
        notefall::score = 50;
        press(c.button);
        EXPECT_EQ(notefall::score != 50, c.plays);
        EXPECT_EQ(assets::current_note != "pause", c.plays);
        release(c.button);
        EXPECT_EQ(assets::current_note, "pause");
    }
    pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, FULL);
    pump();
    EXPECT_NE(assets::current_note, "pause") << "a trigger plays the middle lane";
}

// Pulled out with a note sounding and the stick tilted: the note fades, she
// stands, and the game plays on with the keyboard.
TEST_F(GamepadTest, AGamepadRemovedMidNoteLeavesNothingSoundingAndHerStanding) {
    start_a_game();
    VirtualPad pad;
    pump();
    ASSERT_EQ(shell::open_pads(), 1u);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, FULL);
    pad.set(SDL_CONTROLLER_BUTTON_X, true);
    pump();
    frames_for(0.3);
    ASSERT_EQ(assets::current_note, "d4");
    ASSERT_TRUE(world::zindi->moving);
    sounds.calls.clear();

    pad.unplug();
    pump();
    EXPECT_EQ(shell::open_pads(), 0u);
    EXPECT_EQ(assets::current_note, "pause");
    EXPECT_NE(std::find(sounds.calls.begin(), sounds.calls.end(),
                        "fade " + std::to_string(assets::note_sound("d4").id()) + " 100"),
              sounds.calls.end());
    EXPECT_EQ(notefall::playing_note, 1) << "the release was judged";
    frames(1);
    const Point stood = world::zindi->get_position();
    frames_for(0.5);
    EXPECT_FALSE(world::zindi->moving);
    EXPECT_EQ(world::zindi->get_position().x, stood.x);

    // The keyboard's lane is free again.
    shell::on_key_down(SDL_SCANCODE_S);
    EXPECT_NE(assets::current_note, "pause");
}

// SDL lets go of a removed gamepad's buttons and stick before it tells of the
// removal; the game does not lean on that order.
TEST_F(GamepadTest, ARemovalToldBeforeTheReleasesLetsGoAllTheSame) {
    start_a_game();
    VirtualPad pad;
    pump();
    pad.set(SDL_CONTROLLER_BUTTON_B, true);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    pump();
    frames(2);
    ASSERT_NE(assets::current_note, "pause");
    ASSERT_TRUE(world::zindi->moving);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = pad.id();
    shell::dispatch(removed);
    EXPECT_EQ(shell::open_pads(), 0u);
    EXPECT_EQ(assets::current_note, "pause");
    frames(1);
    EXPECT_FALSE(world::zindi->moving);
    shell::on_key_down(SDL_SCANCODE_D);
    EXPECT_NE(assets::current_note, "pause") << "the lane is free for its key";
}

TEST_F(GamepadTest, TwoGamepadsBothPlayAndOneRemovedLeavesTheOther) {
    start_a_game();
    VirtualPad first, second;
    pump();
    ASSERT_EQ(shell::open_pads(), 2u);
    // Both hold the left lane: one press, and the note sounds until both let go.
    first.set(SDL_CONTROLLER_BUTTON_X, true);
    pump();
    EXPECT_DOUBLE_EQ(notefall::score, 5);
    second.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pump();
    EXPECT_DOUBLE_EQ(notefall::score, 5) << "a lane already down is not pressed again";
    first.unplug();
    pump();
    EXPECT_EQ(shell::open_pads(), 1u);
    EXPECT_EQ(assets::current_note, "d4") << "the second still holds the lane";
    second.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pump();
    EXPECT_EQ(assets::current_note, "pause");
    second.set_axis(SDL_CONTROLLER_AXIS_LEFTY, FULL);
    pump();
    frames(2);
    EXPECT_TRUE(world::zindi->moving) << "the second steers";
}

}  // namespace
