// Drives the real game, in its real window, to the scenes shown in the
// README and has ImageMagick's `import` capture the X display at each: the
// menu with a help page, a game with creatures following Zindi, and the win
// screen. Run under Xvfb with a 1000x800 screen, from the folder holding
// images/, sounds/ and fonts/.
// Usage: zumbelo_screenshots <output folder>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "desktop/desktop.hpp"
#include "players/fake_clock.hpp"
#include "players/steering_player.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "world/characters.hpp"
#include "world/swarm.hpp"

namespace {

constexpr double FRAME = steering::FRAME;
// A game lasts at most 146 s; a few more cover the curtains.
constexpr int MAX_GAME_FRAMES = 160 * 60;

// The game's own frame loop on a clock of the driver's that moves only when
// the loop waits: the frames are paced as in the game, but the scenes do not
// hang on the machine's speed, and a whole game takes seconds.
class Driver {
public:
    explicit Driver(std::filesystem::path out)
        : out_(std::move(out)), game_(program_.game_frame()), io_(loop_io()), loop_(io_) {
        shell::running = true;
    }

    void run_seconds(double seconds) {
        if (!loop_.run(static_cast<int>(seconds / FRAME)))
            throw std::runtime_error("the game quit");
    }

    void frame() {
        if (!loop_.run(1)) throw std::runtime_error("the game quit");
    }

    // The pointer moves to `at` and the left button clicks there, through
    // the game's own event handling.
    static void click(SDL_Point at) {
        move_pointer(at);
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.x = at.x;
        event.button.y = at.y;
        SDL_PushEvent(&event);
    }
    static void click(const std::string& button_key) {
        const SDL_Rect r = ui::button(button_key).collision;
        click(SDL_Point{r.x + r.w / 2, r.y + r.h / 2});
    }
    static void move_pointer(SDL_Point at) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = at.x;
        event.motion.y = at.y;
        SDL_PushEvent(&event);
    }

    // Runs frames until `done` holds; false after `limit` frames.
    template <typename Condition>
    bool run_until(Condition done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    void capture(const std::string& name) {
        const std::string path = (out_ / (name + ".png")).string();
        const std::string command = "import -window root '" + path + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot capture " + path);
        std::printf("captured %s\n", path.c_str());
    }

private:
    desktop::LoopIo loop_io() {
        desktop::LoopIo io = desktop::game_loop_io(game_, {});
        clock_.drive(io);
        io.wait_event = [this](SDL_Event& e, int timeout_ms) {
            return SDL_PollEvent(&e) == 1 || clock_.wait(timeout_ms);
        };
        return io;
    }

    std::filesystem::path out_;
    desktop::Program program_;
    const shell::GameFrame game_;
    players::FakeClock clock_;
    desktop::LoopIo io_;
    desktop::FrameLoop loop_;
};

bool curtain_at_rest() {
    return shell::curtain_direction == 0;
}

int followers() {
    int n = 0;
    if (!world::munchbugs || !world::zindi) return 0;
    for (const world::Munchbug& bug : *world::munchbugs)
        n += bug.y <= 700 &&
             world::distance(world::zindi->get_position_center(), bug.get_position()) < 250;
    return n;
}

// One game with autoplay on, steered by the scripted player; captures the
// creatures following once, and returns whether the game was won.
bool play_game(Driver& driver, bool capture_following) {
    Driver::click("AUTO_PLAY");
    driver.run_seconds(0.5);
    Driver::click("PLAY");
    if (!driver.run_until([] { return shell::game_state == "Game" && curtain_at_rest(); }, 600))
        throw std::runtime_error("the game did not start");
    steering::Player player;
    Driver::click(player.steer());  // she starts standing still
    bool captured = !capture_following;
    for (int i = 0; i < MAX_GAME_FRAMES && shell::game_state == "Game"; ++i) {
        Driver::move_pointer(player.steer());
        driver.frame();
        // A group on its way down, well into the game.
        if (!captured && world::time_left < 120 && followers() >= 7 && world::zindi->y > 350) {
            driver.capture("game");
            captured = true;
        }
    }
    driver.run_until(curtain_at_rest, 600);
    return shell::game_state == "Win";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // The README shows the game as it starts, whatever this machine's player chose.
    char settings[] = "/tmp/zumbelo-shots-XXXXXX";
    if (mkdtemp(settings)) setenv("XDG_CONFIG_HOME", settings, 1);
    try {
        std::filesystem::create_directories(argv[1]);
        Driver driver(argv[1]);
        driver.run_seconds(1);

        // The menu, with the practice lane playing itself and the help
        // overlay open at its controls page.
        Driver::click("AUTO_PLAY");
        driver.run_seconds(0.5);
        Driver::click("INSTRUCTION");
        driver.run_seconds(0.5);
        Driver::click("NEXT_PAGE");
        driver.run_seconds(3);
        Driver::move_pointer({560, 560});  // off the buttons, so none is lit
        driver.run_seconds(0.5);
        driver.capture("menu");
        Driver::click("AUTO_PLAY");  // off again; each game switches it on
        driver.run_seconds(0.5);

        // Seeded creatures, so the same games are played every time.
        for (unsigned seed = 1; seed <= 5; ++seed) {
            world::seed_random_int(seed);
            const bool won = play_game(driver, seed == 1);
            if (won) {
                driver.run_seconds(1);
                driver.capture("win");
                return 0;
            }
            std::printf("game with seed %u lost; playing another\n", seed);
            Driver::click(SDL_Point{500, 400});  // back to the menu
            driver.run_until([] { return shell::game_state == "Menu" && curtain_at_rest(); }, 600);
        }
        throw std::runtime_error("no game won");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo_screenshots: %s\n", error.what());
        return 1;
    }
}
