// The one game frame every edge wraps: the edge's hooks in their places
// around the frame step and the game's handlers, and the player's choices
// stored after each event handled, whoever handled it, and never by a frame.
#include "shell/game_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"
#include "ui/menu.hpp"

namespace {

class GameFrameTest : public ::testing::Test {
protected:
    GameFrameTest() {
        shell::ChoicesStore store;
        store.read = [](std::string&, std::string&) { return false; };
        store.write = [this](const std::string& text, std::string&) {
            writes.push_back(text);
            return true;
        };
        shell::load_choices(store);
    }

    test_support::ProgramState state_;
    std::vector<std::string> writes;  // what the store was given, in order
};

SDL_Point middle_of(const std::string& key) {
    const SDL_Rect r = ui::button(key).collision;
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST_F(GameFrameTest, TheOutputIsRetriedBeforeTheStepAndTheFramePresentedAfterIt) {
    std::vector<std::string> log;
    shell::FrameHooks hooks;
    // The closing curtain shows whether the step has run.
    hooks.retry_output = [&] {
        log.push_back("retry " + std::to_string(shell::curtain_position_x));
    };
    hooks.present = [&] { log.push_back("present " + std::to_string(shell::curtain_position_x)); };
    const shell::GameFrame game(hooks);
    shell::down_curtain();
    const double before = shell::curtain_position_x;
    game.frame(0.1);
    const double after = shell::curtain_position_x;
    ASSERT_LT(after, before);
    EXPECT_EQ(log, (std::vector<std::string>{"retry " + std::to_string(before),
                                             "present " + std::to_string(after)}));
}

TEST_F(GameFrameTest, EachEventGoesToTheEdgeThenTheGameUnlessTheEdgeTookIt) {
    struct Case {
        const char* what;
        bool edge_takes;
        bool game_sees;
    };
    const Case cases[] = {{"the edge answers and lets it on", false, true},
                          {"the edge takes it whole", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::mouse_pos = {0, 0};
        std::vector<std::string> log;
        shell::FrameHooks hooks;
        hooks.edge_event = [&](const SDL_Event& e) {
            log.push_back("edge " + std::to_string(e.motion.x) + " game at " +
                          std::to_string(ui::mouse_pos.x));
            return c.edge_takes;
        };
        const shell::GameFrame game(hooks);
        game.event(test_support::motion_event(120, 340));
        EXPECT_EQ(log, std::vector<std::string>{"edge 120 game at 0"});
        EXPECT_EQ(ui::mouse_pos.x, c.game_sees ? 120 : 0);
    }
}

// A choice is stored by the event that made it, before any frame; a frame
// stores nothing, even after a change made elsewhere, until the next event.
TEST_F(GameFrameTest, ChoicesAreStoredOncePerEventHandledAndNeverByAFrame) {
    shell::FrameHooks hooks;
    // The page's fingers: the edge presses the button itself and takes the event.
    hooks.edge_event = [](const SDL_Event& e) {
        if (e.type != SDL_FINGERDOWN) return false;
        shell::on_mouse_down(SDL_BUTTON_LEFT, middle_of("EASY_MODE"));
        return true;
    };
    const shell::GameFrame game(hooks);
    const SDL_Point louder = middle_of("LOUDER");
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;

    game.frame(1.0 / 60);
    EXPECT_TRUE(writes.empty()) << "nothing changed";
    game.event(test_support::button_event(SDL_BUTTON_LEFT, louder.x, louder.y));
    ASSERT_EQ(writes.size(), 1u) << "the click's own event stores it";
    EXPECT_NE(writes.back().find("volume = 0.6"), std::string::npos) << writes.back();
    game.event(finger);
    ASSERT_EQ(writes.size(), 2u) << "an event the edge took stores too";
    EXPECT_NE(writes.back().find("easy = yes"), std::string::npos) << writes.back();

    ui::set_one_key_mode(true);  // not through an event
    for (int i = 0; i < 3; ++i) game.frame(1.0 / 60);
    EXPECT_EQ(writes.size(), 2u) << "a frame stores nothing";
    game.event(test_support::motion_event(5, 5));
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_NE(writes.back().find("one_key = yes"), std::string::npos) << writes.back();
    game.event(test_support::motion_event(6, 6));
    EXPECT_EQ(writes.size(), 3u) << "an event that changes nothing stores nothing";
}

}  // namespace
