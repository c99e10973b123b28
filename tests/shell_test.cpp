// The frame loop's dispatch, the key handlers' conditions, the update's
// choice of step, and the curtain's transitions.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/desktop.hpp"
#include "players/fake_clock.hpp"
#include "test_support.hpp"

namespace {

using test_support::key_event;

// The game frame through the desktop's frame loop with a fake clock: each
// frame's events arrive together right after it is presented, and the clock
// jumps so that the next frame comes `dt` after the last; records what
// happened when.
class ScriptedIo {
public:
    // In seconds. Read again at every wait, so a test may change it from `after_present` to set
    // when the next frame comes.
    double dt = 1.0 / 60;
    // Taken from the front, one per presented frame. Batches left over when `run` returns stay
    // queued for the next call.
    std::deque<std::vector<SDL_Event>> batches;  // one batch per frame
    std::vector<std::string> log;
    // Called before the frame's batch is queued, so it sees the state as drawn, with that batch
    // not yet handled.
    std::function<void()> after_present;  // may be empty

    // Runs `frames` frames through desktop::run_loop, each followed by its
    // batch; the loop ends early on a quit request.
    void run(int frames) {
        shell::FrameHooks hooks;
        hooks.present = [this] {
            log.push_back("present");
            if (after_present) after_present();
            if (!batches.empty()) {
                // Queuing the batch here, after the present, is what fixes the order under test:
                // an event can't reach a handler until its frame has been shown.
                pending_ = batches.front();
                batches.pop_front();
            }
        };
        const shell::GameFrame game(hooks);
        desktop::LoopIo io = desktop::game_loop_io(game, {});
        // Comes before the two assignments below so that `wait_event` and `frame` end up as the
        // scripted versions, whatever the fake clock puts into `io`.
        clock_.drive(io);
        // While events are pending it hands them out one by one without moving the clock, so a
        // batch takes no time. Once they run out it lets time pass and returns false for "no
        // event".
        io.wait_event = [this](SDL_Event& e, int timeout_ms) {
            if (!pending_.empty()) {
                e = pending_.front();
                pending_.erase(pending_.begin());
                log.push_back("event");
                return true;
            }
            clock_.wait(timeout_ms);
            // Counted from the start of the last frame, not from now, so time already spent
            // waiting isn't added on top. The clock gets whole milliseconds: a `dt` of 1/60 s is
            // 16.67 ms and becomes 17.
            clock_.advance_to(frame_ms_ + std::llround(dt * 1000));
            return false;
        };
        // Wraps the real frame to note when it began, which the wait above needs, and to log
        // "pace" ahead of the "present" that comes from inside the frame.
        io.frame = [this, &game](double step_dt) {
            frame_ms_ = clock_.ms();
            log.push_back("pace");
            game.frame(step_dt);
        };
        // Both callbacks hold references to this object, and `frame` also to the local `game`, so
        // `io` must not be kept after this call.
        desktop::run_loop(io, frames);
    }

private:
    players::FakeClock clock_;
    // Start of the latest frame on the fake clock, in milliseconds.
    double frame_ms_ = 0;
    std::vector<SDL_Event> pending_;
};

class ShellTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture object for every test, so this is built before each
    // test body and destroyed after it.
    test_support::ProgramState state;
};

TEST_F(ShellTest, HandlersRunAfterPresentAndBeforeTheNextUpdate) {
    ScriptedIo script;
    script.batches = {{test_support::motion_event(120, 340)}, {}};
    shell::running = true;
    // Starts at a value the mouse doesn't have here, so a hook that never ran can't pass for a
    // mouse still at 0.
    SDL_Point seen_at_present{-1, -1};
    script.after_present = [&] { seen_at_present = ui::mouse_pos; };

    script.run(1);
    ASSERT_TRUE(shell::running);
    EXPECT_EQ(seen_at_present.x, 0) << "the motion must not be handled before presenting";
    EXPECT_EQ(ui::mouse_pos.x, 120);
    EXPECT_EQ(ui::mouse_pos.y, 340);
    EXPECT_EQ(script.log, (std::vector<std::string>{"pace", "present", "event"}));
}

// After a stall the game slows down for a moment instead of jumping: a
// character cannot pass a fence, a wave cannot be skipped, the clock cannot
// show a negative time.
TEST_F(ShellTest, LongFrameTimesAreCutToATenthOfASecond) {
    shell::game_state = "Game";
    shell::start_game();
    shell::running = true;
    // The first two are within the limit and must pass unchanged. The last is longer than a whole
    // game of 146 seconds, so uncut it would push the clock below zero.
    const double stalls[] = {0.05, 0.1, 0.5, 8.0, 150.0};
    // The clock as each frame leaves it; the first frame's dt is 0, each
    // later one comes one stall after the one before.
    std::vector<double> time_left;
    ScriptedIo script;
    script.after_present = [&] {
        time_left.push_back(world::time_left);
        // After frame n this sets the gap before frame n + 1 to `stalls[n - 1]`. The size check
        // keeps the last frame, which has no stall after it, from reading past the array.
        if (time_left.size() <= std::size(stalls)) script.dt = stalls[time_left.size() - 1];
    };
    script.run(static_cast<int>(std::size(stalls)) + 1);
    // Must stop the test on a mismatch, because the loop below reads `time_left[i + 1]`.
    ASSERT_EQ(time_left.size(), std::size(stalls) + 1);
    for (std::size_t i = 0; i < std::size(stalls); ++i) {
        const double stall = stalls[i];
        SCOPED_TRACE(stall);
        const double before = time_left[i];
        // The clock falls by the step the game was given: 0.05 for a stall of 0.05, but 0.1 for
        // one of 8 seconds.
        EXPECT_NEAR(before - time_left[i + 1], std::min(stall, shell::MAX_FRAME_DT), 1e-9);
    }
    shell::stop_game();
}

TEST_F(ShellTest, KeyPressAfterQuitInTheSameBatchIsStillHandled) {
    ScriptedIo script;
    script.batches = {{test_support::quit_event(), key_event(SDL_KEYDOWN, SDL_SCANCODE_A)}};
    shell::running = true;

    // A count of 0 still presents a frame, since the batch is handed over only after a present.
    // The quit in that batch then ends the loop.
    script.run(0);
    EXPECT_FALSE(shell::running);
    EXPECT_EQ(assets::current_note, "d4") << "A starts segment 1, whose first note is d4";
    EXPECT_TRUE(notefall::playing_now);
}

TEST_F(ShellTest, HeldKeyGivesOnePressAndOneRelease) {
    ScriptedIo script;
    std::vector<SDL_Event> held{key_event(SDL_KEYDOWN, SDL_SCANCODE_A)};
    for (int i = 0; i < 20; ++i) held.push_back(key_event(SDL_KEYDOWN, SDL_SCANCODE_A, true));
    // The release goes into a second batch so that the score can be checked between the press and
    // the release, with one `run` call for each.
    script.batches = {held, {key_event(SDL_KEYUP, SDL_SCANCODE_A)}};
    shell::running = true;
    script.run(1);
    // One press starts the segment and hits its first note: +5 only. A
    // repeated press would be judged again.
    EXPECT_DOUBLE_EQ(notefall::score, 5);
    script.run(1);
    EXPECT_EQ(assets::current_note, "pause");
    EXPECT_EQ(notefall::playing_note, 1) << "the release judged the first note";
}

TEST_F(ShellTest, LaneKeysReachTheEngineOnlyWhenPlayable) {
    struct Case {
        const char* state;
        int curtain;
        bool autoplay;
        bool reaches;
    };
    // A press gets through in the menu and in a game, with the curtain at rest and autoplay off.
    // Every other row breaks just one of these conditions.
    const Case cases[] = {
        {"Menu", 0, false, true},  {"Game", 0, false, true},   {"Win", 0, false, false},
        {"Lose", 0, false, false}, {"Menu", -1, false, false}, {"Game", 1, false, false},
        {"Menu", 0, true, false},  {"Game", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " curtain " + std::to_string(c.curtain) +
                     (c.autoplay ? " autoplay" : ""));
        // The two resets bring the score to 0 and the note to "pause", so any change seen below
        // comes from this case's press.
        notefall::init_notefall();
        assets::init_assets();
        shell::game_state = c.state;
        shell::curtain_direction = c.curtain;
        ui::autoplay = c.autoplay;
        shell::on_key_down(SDL_SCANCODE_S);  // nothing starts with S: a costly press
        EXPECT_EQ(notefall::score != 0, c.reaches);
        EXPECT_EQ(assets::current_note != "pause", c.reaches);
        // Silences the note the press may have started. The release is then checked by itself: it
        // must not start a note, whether or not the key is playable.
        assets::init_assets();
        shell::on_key_up(SDL_SCANCODE_S);
        EXPECT_EQ(assets::current_note, "pause");
    }
}

// The keys the README and the help pages name: A, S and D, by their place on
// the keyboard, hold the left, middle and right lane, and each shows the
// letter of its key.
TEST_F(ShellTest, EachLaneKeyHoldsItsLane) {
    struct Case {
        SDL_Scancode key;
        const char* letter;
        std::string lane;
    };
    const Case cases[] = {{SDL_SCANCODE_A, "A", "Left"},
                          {SDL_SCANCODE_S, "S", "Middle"},
                          {SDL_SCANCODE_D, "D", "Right"}};
    // Another source of the lanes: holding it says whether the lane was up.
    const shell::LaneSource other{7, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        shell::on_key_down(c.key);
        for (const std::string lane : {"Left", "Middle", "Right"}) {
            // `hold_lane` returns true if the lane was up before the call, so it must return false
            // for exactly the lane the key holds.
            EXPECT_EQ(shell::hold_lane(lane, other), lane != c.lane) << lane;
            // Undoes the probe, so the second source leaves no lane down for the checks that
            // follow.
            shell::let_go_lane(lane, other);
        }
        shell::on_key_up(c.key);
        EXPECT_TRUE(shell::hold_lane(c.lane, other)) << "the key let go of its lane";
        shell::let_go_lane(c.lane, other);
    }
    // Guards the indexing below and also fails if a lane key is added without a case here.
    ASSERT_EQ(notefall::LANE_KEYS.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_STREQ(notefall::LANE_KEYS[i].label, cases[i].letter);
}

TEST_F(ShellTest, OtherKeysDoNothing) {
    for (SDL_Scancode key : {SDL_SCANCODE_F, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}) {
        notefall::init_notefall();
        shell::on_key_down(key);
        shell::on_key_up(key);
        EXPECT_EQ(notefall::score, 0);
        EXPECT_EQ(assets::current_note, "pause");
    }
}

TEST_F(ShellTest, EscapeStartsTheCurtainOnlyInAGameAtRest) {
    struct Case {
        const char* state;
        int curtain;
        int curtain_after;
    };
    // -1 is a closing curtain, 1 an opening one and 0 one at rest. Only the first row may change;
    // in the last two Escape must neither restart nor reverse a moving curtain.
    const Case cases[] = {
        {"Game", 0, -1}, {"Menu", 0, 0},   {"Win", 0, 0},
        {"Lose", 0, 0},  {"Game", -1, -1}, {"Game", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " curtain " + std::to_string(c.curtain));
        shell::game_state = c.state;
        shell::curtain_direction = c.curtain;
        shell::on_key_down(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(shell::curtain_direction, c.curtain_after);
    }
}

TEST_F(ShellTest, UpdateRunsExactlyOneOfCurtainAutoplayAndEngine) {
    const double dt = 0.1;
    // Curtain moving: the engine stands still (no drain).
    notefall::score = 50;
    shell::game_state = "Win";
    shell::curtain_direction = 1;
    shell::curtain_position_x = 500;
    shell::update(dt);
    EXPECT_DOUBLE_EQ(notefall::score, 50);
    EXPECT_GT(shell::curtain_position_x, 500);

    // Curtain at rest: the engine drains 25 per second.
    shell::curtain_direction = 0;
    // 25 per second over 0.1 s takes 2.5 off, so 50 becomes 47.5.
    shell::update(dt);
    EXPECT_NEAR(notefall::score, 47.5, 1e-9);

    // Autoplay: the score is held at 100.
    ui::autoplay = true;
    notefall::create_notefall();
    // The score has to rise from 47.5 to 100, which neither a drain nor an engine standing still
    // would give.
    shell::update(dt);
    EXPECT_DOUBLE_EQ(notefall::score, 100);
}

// A full transition at a steady frame step: count the state changes.
struct Transition {
    int switches = 0;
    double switch_time = 0;
    double end_time = 0;
};

// Needs a curtain at rest, since a request while it moves is ignored. Times are taken at the end
// of an update, so they are exact to one `dt`. The limit of 60 seconds ends the loop if the
// curtain never comes to rest.
Transition run_transition(double dt) {
    Transition t;
    std::string before = shell::game_state;
    shell::down_curtain();
    double time = 0;
    while (shell::curtain_direction != 0 && time < 60) {
        shell::update(dt);
        time += dt;
        if (shell::game_state != before) {
            ++t.switches;
            before = shell::game_state;
            t.switch_time = time;
        }
    }
    t.end_time = time;
    return t;
}

TEST_F(ShellTest, EveryTransitionSwitchesExactlyOnceWhateverTheFrameStep) {
    // The long steps carry the curtain past its edge in a single update. They take full effect
    // because `update` is called directly: the cut to a tenth of a second happens in the frame
    // loop, not in `update`.
    for (double dt : {1.0 / 60, 1.0 / 30, 0.25, 0.9, 2.5, 7.0}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        shell::init_shell();
        shell::game_state = "Win";
        Transition t = run_transition(dt);
        EXPECT_EQ(t.switches, 1);
        EXPECT_EQ(shell::game_state, "Menu");
        EXPECT_EQ(shell::curtain_direction, 0);
        // Position and speed must be back at their resting values, or the next transition would
        // start from the wrong place or at the wrong pace.
        EXPECT_EQ(shell::curtain_position_x, WIDTH);
        EXPECT_EQ(shell::curtain_speed, 500);
    }
}

TEST_F(ShellTest, TransitionTimingAtSixtyFramesPerSecond) {
    shell::game_state = "Lose";
    Transition t = run_transition(1.0 / 60);
    // Closing and opening take about two seconds each, so the state changes near the middle of the
    // transition.
    EXPECT_NEAR(t.switch_time, 2.0, 0.25);
    EXPECT_NEAR(t.end_time, 4.0, 0.4);
}

TEST_F(ShellTest, RequestsWhileTheCurtainMovesAreIgnored) {
    shell::game_state = "Win";
    shell::down_curtain();
    // Takes the curtain away from its resting position and speed, so a second request that
    // restarted it would show in both values.
    shell::move_curtain(0.5);
    double x = shell::curtain_position_x;
    double speed = shell::curtain_speed;
    shell::down_curtain();
    EXPECT_EQ(shell::curtain_direction, -1);
    EXPECT_EQ(shell::curtain_position_x, x);
    EXPECT_EQ(shell::curtain_speed, speed);

    while (shell::curtain_direction == -1) shell::move_curtain(0.1);
    // The loop above ends once the state has switched and the curtain has begun to open.
    shell::down_curtain();
    EXPECT_EQ(shell::curtain_direction, 1) << "an opening curtain is not turned back";
}

TEST_F(ShellTest, CurtainSpeedFallsToAFloorWhileClosing) {
    shell::game_state = "Win";
    shell::down_curtain();
    // The step uses the speed from before the call: 500 for one second brings the curtain to 500,
    // and only then does the speed drop to 300.
    shell::move_curtain(1.0);
    EXPECT_DOUBLE_EQ(shell::curtain_position_x, 500);
    EXPECT_DOUBLE_EQ(shell::curtain_speed, 300);
    shell::move_curtain(1.9);  // 500 - 1.9 * 300 = -70: switches
    EXPECT_DOUBLE_EQ(shell::curtain_speed, 100);
    EXPECT_EQ(shell::game_state, "Menu");
    EXPECT_EQ(shell::curtain_direction, 1);
}

TEST_F(ShellTest, OutcomeIsReadAtTheSwitchNotAtTheRequest) {
    for (bool won_while_closing : {false, true}) {
        SCOPED_TRACE(won_while_closing ? "won while closing" : "lost");
        shell::init_shell();
        shell::game_state = "Game";
        world::is_win = false;
        shell::down_curtain();  // Escape: a loss when requested
        shell::move_curtain(1.0);
        // Changed with the curtain half closed, after the request and before the switch, so the
        // result shows which of the two moments counts.
        world::is_win = won_while_closing;
        while (shell::game_state == "Game") shell::move_curtain(0.1);
        EXPECT_EQ(shell::game_state, won_while_closing ? "Win" : "Lose");
        EXPECT_FALSE(world::zindi);
        EXPECT_FALSE(world::munchbugs);
    }
}

// The win or lose sound starts at the switch, at the volume of that moment.
TEST_F(ShellTest, TheOutcomeSoundPlaysAtTheSwitchAtTheCurrentVolume) {
    test_support::Mixer mixer;
    ASSERT_TRUE(mixer.ok());
    // 64 zero samples, so nothing is heard. Both sounds use the same file and are told apart by
    // their volume alone.
    const std::string jingle = test_support::write_wav("jingle", std::vector<Sint16>(64));
    const double unplayed = 0.123;  // a sound still at this volume was not started
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        assets::win_sound = std::make_unique<assets::Sound>(jingle);
        assets::lose_sound = std::make_unique<assets::Sound>(jingle);
        assets::win_sound->set_volume(unplayed);
        assets::lose_sound->set_volume(unplayed);
        assets::volume = 0.7;
        shell::game_state = "Game";
        world::is_win = won;
        // Makes the switch directly, without moving a curtain.
        shell::state_control();
        EXPECT_EQ(shell::game_state, won ? "Win" : "Lose");
        EXPECT_DOUBLE_EQ(assets::win_sound->get_volume(), won ? 0.7 : unplayed);
        EXPECT_DOUBLE_EQ(assets::lose_sound->get_volume(), won ? unplayed : 0.7);
    }
    // The sounds are globals and would otherwise outlive the local mixer, which goes away when the
    // test ends.
    assets::win_sound.reset();
    assets::lose_sound.reset();
}

TEST_F(ShellTest, EndingAGameTurnsAutoplayOffAndResetsTheEngine) {
    shell::game_state = "Game";
    ui::autoplay = true;
    ui::button("AUTO_PLAY").change_text("Авто (вкл)");
    // With autoplay on this fills the melody, so the checks for empty containers below have
    // something to prove.
    notefall::create_notefall();
    shell::state_control();
    EXPECT_FALSE(ui::autoplay);
    EXPECT_EQ(ui::button("AUTO_PLAY").text, "Авто (выкл)");
    EXPECT_TRUE(notefall::melody.empty());
    EXPECT_TRUE(notefall::note_lines.empty());
}

// Starting a game loads the characters' pictures from the build's images/.
TEST_F(ShellTest, StartingAGameBuildsItsObjectsAndClosesTheHelp) {
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "autoplay" : "playing");
        shell::init_shell();
        notefall::init_notefall();
        // Score, help and page get values other than those of a fresh start, to show which ones a
        // new game resets: the score and the open help, but not the page last read.
        notefall::score = 80;
        ui::autoplay = autoplay;
        ui::show_instruction = true;
        ui::instruction_page = 4;
        shell::state_control();
        EXPECT_EQ(shell::game_state, "Game");
        ASSERT_TRUE(world::zindi);
        ASSERT_TRUE(world::munchbugs);
        EXPECT_EQ(world::munchbugs->size(), 10u);
        EXPECT_EQ(world::time_left, 146);
        EXPECT_FALSE(world::is_win);
        EXPECT_FALSE(ui::show_instruction);
        EXPECT_EQ(ui::instruction_page, 4);
        EXPECT_EQ(notefall::score, 0);
        // With autoplay the whole melody is laid out when the game starts. A player's game starts
        // with none.
        EXPECT_EQ(notefall::melody.size(), autoplay ? 155u : 0u);
        world::init_world();
    }
}

TEST_F(ShellTest, TheWorldMovesUnderTheCurtainWhileTheEngineWaits) {
    shell::game_state = "Menu";
    shell::state_control();
    ASSERT_EQ(shell::game_state, "Game");
    notefall::score = 60;
    shell::curtain_direction = 1;
    shell::curtain_position_x = 450;
    // Half a second comes off the 146 on the clock, while a running engine would have drained the
    // score from 60 to 47.5.
    shell::update(0.5);
    EXPECT_DOUBLE_EQ(world::time_left, 145.5);
    EXPECT_DOUBLE_EQ(notefall::score, 60);
    shell::game_state = "Menu";
    world::init_world();
    // A world step here would take the clock from 0 to -0.5.
    shell::update(0.5);
    EXPECT_DOUBLE_EQ(world::time_left, 0) << "no world step outside a game";
}

// Menu frames repaint only what the last menu frame drew over the
// background; each must equal the whole menu drawn from scratch.
TEST_F(ShellTest, MenuFramesDrawnOverTheLastOneMatchAWholeRedraw) {
    assets::bg_main_menu = assets::load_picture("images/main_menu.jpg", base::screen);
    assets::instr2 = assets::load_picture("images/instruction2.jpg", base::screen);
    const SDL_Point play{200, 70}, easy{200, 185}, help{200, 430}, next{900, 780},
        one_key{200, 285};
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other and their order matters: the same click on `help` opens the
    // page and later closes it, and the practice key is pressed while help is open.
    const Step steps[] = {
        {"rest", [] {}},
        {"hover PLAY", [&] { shell::on_mouse_move(play); }},
        {"leave PLAY",
         [] {
             shell::on_mouse_move({700, 700});
         }},
        {"easier mode", [&] { shell::on_mouse_down(1, easy); }},
        {"open help", [&] { shell::on_mouse_down(1, help); }},
        {"next page", [&] { shell::on_mouse_down(1, next); }},
        {"hover next", [&] { shell::on_mouse_move(next); }},
        {"practice press", [] { shell::on_key_down(SDL_SCANCODE_A); }},
        {"practice release", [] { shell::on_key_up(SDL_SCANCODE_A); }},
        {"close help", [&] { shell::on_mouse_down(1, help); }},
        {"one-key mode", [&] { shell::on_mouse_down(1, one_key); }},
        {"curtain",
         [] {
             // Set by hand instead of requested, so the curtain shows part way open while the
             // state stays the menu.
             shell::curtain_direction = 1;
             shell::curtain_position_x = 900;
         }},
        {"curtain gone", [] {}},
    };
    // The pitch is the length of a row in bytes with any padding, so this covers the surface's
    // whole pixel buffer.
    const size_t bytes = static_cast<size_t>(base::screen->pitch) * base::screen->h;
    const auto* pixels = static_cast<const Uint8*>(base::screen->pixels);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The first frame shows the step's change; the later ones show that drawing over an
        // earlier frame of the same step also leaves nothing behind.
        for (int frame = 0; frame < 3; ++frame) {
            shell::update(1.0 / 60);
            shell::draw();
            // A copy is needed because the second draw writes into the same pixels.
            std::vector<Uint8> kept(pixels, pixels + bytes);
            // Makes the next draw start from scratch. No update runs between the two draws, so
            // both show the same state and any difference comes from the partial repaint.
            shell::forget_last_frame();
            shell::draw();
            ASSERT_TRUE(std::equal(kept.begin(), kept.end(), pixels)) << "frame " << frame;
        }
    }
    assets::unload_catalogue();
}

}  // namespace
