// Whole games played headless through the real frame update, on the
// generated walk mask, by a script that steers Zindi as a good player would.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "players/steering_player.hpp"
#include "shell/shell.hpp"
#include "shell/startup.hpp"
#include "test_support.hpp"
#include "ui/menu.hpp"
#include "world/aura.hpp"
#include "world/swarm.hpp"

namespace {

using steering::FRAME;
using steering::Player;

struct GameResult {
    bool won = false;
    int creatures = 0;  // made in the game, waves included
    int left = 0;       // still in the list at the end
    double seconds = 0;
};

class FullGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mixer = std::make_unique<test_support::Mixer>();
        ASSERT_TRUE(mixer->ok());
        assets::load_catalogue(nullptr);
        world::build_aura();
    }
    static void TearDownTestSuite() {
        world::init_world();
        world::vignette.reset();
        world::vignette_push.reset();
        world::vignette_shrink.reset();
        assets::unload_catalogue();
        mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static inline std::unique_ptr<test_support::Mixer> mixer;
    void TearDown() override { shell::reset_program(); }

    static GameResult play(unsigned seed) {
        shell::reset_program();
        world::seed_random_int(seed);
        shell::start_game();  // the curtain's switch over the menu
        shell::game_state = "Game";
        ui::autoplay = true;
        notefall::create_notefall();
        world::zindi->moving = true;

        GameResult result;
        result.creatures = static_cast<int>(world::munchbugs->size());
        Player player;
        // The clock runs out after about 141 s; the curtain takes 2 more.
        for (int frame = 0; frame < 150 * 60 && shell::game_state == "Game"; ++frame) {
            ui::mouse_pos = player.steer();
            const std::size_t before = world::munchbugs->size();
            shell::update(FRAME);
            // A wave adds ten at once; at most a few leave in one frame.
            if (world::munchbugs && world::munchbugs->size() > before + 5) result.creatures += 10;
            if (world::munchbugs) result.left = static_cast<int>(world::munchbugs->size());
            result.seconds += FRAME;
        }
        result.won = shell::game_state == "Win";
        return result;
    }
};

// The real map can be won: a good player wins about nine games in ten.
TEST_F(FullGameTest, AGoodPlayerWinsMostSeededGames) {
    int wins = 0;
    std::string games;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const GameResult game = play(seed);
        games += "seed " + std::to_string(seed) + (game.won ? ": won" : ": lost") + " after " +
                 std::to_string(game.seconds) + " s, " + std::to_string(game.left) + " of " +
                 std::to_string(game.creatures) + " creatures left\n";
        if (game.won && game.creatures == 60 && game.left == 0) ++wins;
    }
    EXPECT_GE(wins, 3) << games;
}

}  // namespace
