// Random play for many frames through the real update, draw and handlers of
// a fully started program, checking after every frame what must always hold;
// and twenty games back to back without growing memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "base/assets.hpp"
#include "desktop/desktop.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace {

constexpr std::uint64_t DEFAULT_SEED = 20240611;
constexpr long DEFAULT_FRAMES = 200000;
constexpr std::size_t MAX_CREATURES = 60;

// AddressSanitizer keeps freed memory in quarantine, so resident memory
// grows with churn there; its leak checker covers that build instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// Headless unless the caller chose drivers.
void use_dummy_drivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct SoakSettings {
    std::uint64_t seed = DEFAULT_SEED;
    long frames = DEFAULT_FRAMES;
};

// ZUMBELO_SOAK_SEED: a number, or "random" for a fresh one (printed so that
// a failure can be replayed); ZUMBELO_SOAK_FRAMES: the number of frames.
SoakSettings soak_settings() {
    SoakSettings settings;
    if (const char* seed = std::getenv("ZUMBELO_SOAK_SEED")) {
        if (std::string(seed) == "random") {
            std::random_device device;
            settings.seed = (std::uint64_t{device()} << 32) | device();
        } else {
            settings.seed = std::stoull(seed);
        }
    }
    if (const char* frames = std::getenv("ZUMBELO_SOAK_FRAMES"))
        settings.frames = std::stol(frames);
    return settings;
}

// Draws from one seeded engine; plain modulo so that a seed replays the same
// on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return static_cast<double>(engine_() % 1000000) < p * 1000000; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[below(static_cast<int>(N))];
    }

private:
    std::mt19937_64 engine_;
};

// The game's own random draws (creatures, wrong notes) from the seed too, so
// that a seed replays a whole run.
void seed_the_games_draws(std::uint64_t seed) {
    auto engine = std::make_shared<Random>(seed ^ 0x9e3779b97f4a7c15u);
    auto draw = [engine](int lo, int hi) { return engine->between(lo, hi); };
    notefall::random_int = draw;
    world::random_int = draw;
}

std::string describe(SDL_Point p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// A point inside one of the menu or help-page buttons' hit rectangles, as
// they are now (their labels, and so their rectangles, change).
SDL_Point point_on_a_button(Random& random) {
    const int count = static_cast<int>(ui::buttons.size() + ui::instruction_buttons.size());
    const int index = random.below(count);
    const int menu_count = static_cast<int>(ui::buttons.size());
    const SDL_Rect r = index < menu_count
                           ? ui::buttons[index].second.collision
                           : ui::instruction_buttons[index - menu_count].second.collision;
    return {r.x + random.below(std::max(r.w, 1)), r.y + random.below(std::max(r.h, 1))};
}

SDL_Point random_point(Random& random) {
    const int roll = random.below(100);
    if (roll < 55) return point_on_a_button(random);
    if (roll < 95) return {random.below(WIDTH), random.below(HEIGHT)};
    // The pointer may report positions beyond the window while a button is held.
    return {random.between(-300, WIDTH + 300), random.between(-300, HEIGHT + 300)};
}

const std::array<SDL_Scancode, 3> LANE_KEYS{SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D};
// Escape is pressed at a chance of its own, so that games last.
const std::array<SDL_Scancode, 5> OTHER_KEYS{SDL_SCANCODE_F, SDL_SCANCODE_SPACE, SDL_SCANCODE_W,
                                             SDL_SCANCODE_RETURN, SDL_SCANCODE_LSHIFT};

SDL_Scancode random_key(Random& random) {
    const int roll = random.below(100);
    if (roll < 70) return random.pick(LANE_KEYS);
    if (roll < 90) return random.pick(OTHER_KEYS);
    const auto key = static_cast<SDL_Scancode>(random.below(SDL_NUM_SCANCODES));
    return key == SDL_SCANCODE_ESCAPE ? SDL_SCANCODE_Q : key;
}

// Whole milliseconds, as the pacer measures: mostly paced frames and slow
// frames up to half a second, sometimes none at all, rarely a stall.
double random_dt(Random& random) {
    const int roll = random.below(1000);
    if (roll < 2) return random.between(2000, 10000) / 1000.0;
    if (roll < 30) return 0;
    if (roll < 500) return random.between(15, 18) / 1000.0;
    return random.between(0, 500) / 1000.0;
}

// One handler call between two frames; returns what it did, for the report.
std::string random_event(Random& random, double escape_chance) {
    const int roll = random.below(100);
    if (roll < 30) {
        // Presses come in any order, a key pressed again before its release too.
        const SDL_Scancode key =
            random.chance(escape_chance) ? SDL_SCANCODE_ESCAPE : random_key(random);
        shell::on_key_down(key);
        return std::string("down ") + SDL_GetScancodeName(key);
    }
    if (roll < 55) {
        const SDL_Scancode key = random_key(random);
        shell::on_key_up(key);
        return std::string("up ") + SDL_GetScancodeName(key);
    }
    if (roll < 78) {
        const SDL_Point p = random_point(random);
        shell::on_mouse_move(p);
        return "move " + describe(p);
    }
    const int roll_button = random.below(10);
    const int button = roll_button < 8   ? SDL_BUTTON_LEFT
                       : roll_button < 9 ? SDL_BUTTON_MIDDLE
                                         : SDL_BUTTON_RIGHT;
    const SDL_Point p = random_point(random);
    shell::on_mouse_down(button, p);
    return "click " + std::to_string(button) + " " + describe(p);
}

// A player who leads the creatures out: she fetches the nearest one that does
// not follow her yet while it is near, and otherwise walks her followers down
// to the bottom. With the music strong (autoplay) she wins now and then.
SDL_Point shepherd_pointer() {
    const world::Zindi& zindi = *world::zindi;
    const Point centre = zindi.get_position_center();
    const world::Munchbug* nearest = nullptr;
    for (const world::Munchbug& bug : *world::munchbugs) {
        const double d = world::distance(centre, bug.get_position());
        if (bug.y <= HEIGHT - 100 && d >= 200 &&
            (!nearest || d < world::distance(centre, nearest->get_position())))
            nearest = &bug;
    }
    const bool followers_above = std::any_of(
        world::munchbugs->begin(), world::munchbugs->end(), [&](const world::Munchbug& bug) {
            return bug.y <= HEIGHT - 100 && world::distance(centre, bug.get_position()) < 200;
        });
    const bool fetch_more =
        nearest && (!followers_above || world::distance(centre, nearest->get_position()) < 300);
    if (!fetch_more) return {static_cast<int>(centre.x), HEIGHT - 1};
    return {static_cast<int>(nearest->x), static_cast<int>(nearest->y)};
}

bool is_screen_state(const std::string& state) {
    return state == "Menu" || state == "Game" || state == "Win" || state == "Lose";
}

// What must hold between any two frames; empty when all of it holds.
std::string broken_invariants() {
    std::ostringstream out;
    const std::string& state = shell::game_state;
    if (!is_screen_state(state)) out << " game_state \"" << state << "\";";

    const int direction = shell::curtain_direction;
    const double x = shell::curtain_position_x, speed = shell::curtain_speed;
    if (direction < -1 || direction > 1) out << " curtain_direction " << direction << ";";
    if (direction == 0 && (x != WIDTH || speed != 500))
        out << " curtain at rest at x " << x << " speed " << speed << ";";
    if (speed < 100) out << " curtain_speed " << speed << ";";
    if (x > WIDTH) out << " curtain_position_x " << x << ";";
    // The switch point turns a closing curtain into an opening one.
    if (direction == -1 && x <= WIDTH / 2.0 - 100) out << " curtain closing past the switch;";

    const bool in_game = state == "Game";
    if (static_cast<bool>(world::zindi) != in_game)
        out << " zindi exists outside a game or not in it;";
    if (world::munchbugs.has_value() != in_game)
        out << " munchbugs exist outside a game or not in it;";
    if (world::munchbugs && world::munchbugs->size() > MAX_CREATURES)
        out << " " << world::munchbugs->size() << " creatures;";

    if (assets::volume < 0 || assets::volume > 1) out << " volume " << assets::volume << ";";
    if (ui::instruction_page < 1 || ui::instruction_page > 6)
        out << " instruction_page " << ui::instruction_page << ";";
    if (in_game && ui::show_instruction) out << " help open during a game;";

    const auto& melody = notefall::melody;
    if (!melody.empty() &&
        (notefall::playing_note < 0 || notefall::playing_note >= static_cast<int>(melody.size())))
        out << " playing_note " << notefall::playing_note << " of " << melody.size() << ";";

    // The settings shown on the buttons are the settings in effect.
    if (notefall::easy_add != 0 && notefall::easy_add != 10)
        out << " easy_add " << notefall::easy_add << ";";
    if (ui::button("EASY_MODE").text != (notefall::easy_add ? "Проще (вкл)" : "Проще (выкл)"))
        out << " easier mode shown as \"" << ui::button("EASY_MODE").text << "\";";
    if (ui::button("AUTO_PLAY").text != (ui::autoplay ? "Авто (вкл)" : "Авто (выкл)"))
        out << " autoplay shown as \"" << ui::button("AUTO_PLAY").text << "\";";
    if (ui::button("ONE_KEY").text !=
        (notefall::one_key_mode ? "Одинарный (вкл)" : "Одинарный (выкл)"))
        out << " one-key mode shown as \"" << ui::button("ONE_KEY").text << "\";";
    return out.str();
}

// What the run went through, printed at its end.
struct Tally {
    long games = 0, wins = 0, losses = 0, draws = 0, stalls = 0;
    std::size_t most_creatures = 0;
    bool autoplay_in_game = false, one_key_in_game = false, easier_in_game = false;
};

TEST(Soak, RandomPlayKeepsEveryRule) {
    use_dummy_drivers();
    SoakSettings settings;
    ASSERT_NO_THROW(settings = soak_settings()) << "ZUMBELO_SOAK_SEED or ZUMBELO_SOAK_FRAMES";
    std::printf("soak: seed %llu, %ld frames (replay with ZUMBELO_SOAK_SEED=%llu)\n",
                static_cast<unsigned long long>(settings.seed), settings.frames,
                static_cast<unsigned long long>(settings.seed));
    std::fflush(stdout);

    desktop::Program program;
    seed_the_games_draws(settings.seed);
    Random random(settings.seed);
    Tally tally;
    // Each game gets its own player: one who gives up at once, a restless one
    // or one who plays to the end.
    const std::array<double, 3> escape_chances{0.2, 0.01, 0};
    double escape_chance = 0;
    bool shepherd = false;
    // The inputs of the last few frames, for a failure's message.
    std::deque<std::string> recent;
    const auto started = std::chrono::steady_clock::now();

    for (long frame = 0; frame < settings.frames; ++frame) {
        std::string inputs;
        std::string problem;
        try {
            const std::string state_before = shell::game_state;
            const bool curtain_was_at_rest = shell::curtain_direction == 0;
            const double dt = random_dt(random);
            if (dt > 1) ++tally.stalls;
            inputs = "dt " + std::to_string(dt) + ";";
            shell::update(dt);
            // The engine stepped when the curtain neither moved nor started.
            const bool engine_stepped = curtain_was_at_rest && shell::curtain_direction == 0;
            if (engine_stepped && (notefall::score < 0 || notefall::score > 100))
                problem +=
                    " score " + std::to_string(notefall::score) + " after the engine's step;";
            if (shell::game_state != state_before) {
                if (shell::game_state == "Game") {
                    ++tally.games;
                    escape_chance = random.pick(escape_chances);
                    shepherd = ui::autoplay && random.chance(0.5);
                    if (shepherd) escape_chance = 0;
                    tally.autoplay_in_game |= ui::autoplay;
                    tally.one_key_in_game |= notefall::one_key_mode;
                    tally.easier_in_game |= notefall::easy_add != 0;
                }
                if (shell::game_state == "Win") ++tally.wins;
                if (shell::game_state == "Lose") ++tally.losses;
            }
            if (frame % 10 == 0 || shell::game_state != state_before) {
                shell::draw();
                ++tally.draws;
            }
            if (world::munchbugs)
                tally.most_creatures = std::max(tally.most_creatures, world::munchbugs->size());

            const int roll = random.below(100);
            const int events = roll < 45 ? 0 : roll < 75 ? 1 : random.between(2, 5);
            const double escape = shell::game_state == "Game" ? escape_chance : 0.05;
            for (int i = 0; i < events; ++i) inputs += " " + random_event(random, escape) + ";";
            if (shepherd && shell::game_state == "Game") {
                if (!world::zindi->moving) shell::on_mouse_down(SDL_BUTTON_LEFT, ui::mouse_pos);
                const SDL_Point target = shepherd_pointer();
                shell::on_mouse_move(target);
                inputs += " lead to " + describe(target) + ";";
            }
            problem += broken_invariants();
        } catch (const std::exception& error) {
            problem += std::string(" exception: ") + error.what();
        }
        recent.push_back("frame " + std::to_string(frame) + ": " + inputs);
        if (recent.size() > 6) recent.pop_front();
        if (!problem.empty()) {
            std::string history;
            for (const std::string& line : recent) history += "\n  " + line;
            FAIL() << "seed " << settings.seed << ", frame " << frame << " (state "
                   << shell::game_state << "):" << problem << "\nlast inputs:" << history;
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "soak: %ld frames in %.1f s; %ld games (%ld won, %ld lost), %ld frames drawn, %ld stalls, "
        "at most %zu creatures; in games: autoplay %s, one-key %s, easier %s\n",
        settings.frames, seconds, tally.games, tally.wins, tally.losses, tally.draws, tally.stalls,
        tally.most_creatures, tally.autoplay_in_game ? "yes" : "no",
        tally.one_key_in_game ? "yes" : "no", tally.easier_in_game ? "yes" : "no");
}

// Resident memory in bytes.
long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long total_pages = 0, resident_pages = 0;
    statm >> total_pages >> resident_pages;
    return resident_pages * sysconf(_SC_PAGESIZE);
}

void click(const std::string& button_key) {
    const SDL_Rect r = ui::button(button_key).collision;
    shell::on_mouse_down(SDL_BUTTON_LEFT, {r.x + r.w / 2, r.y + r.h / 2});
}

// Frames of dt seconds, each drawn, until the curtain is at rest again.
void frames_until_curtain_rests(double dt) {
    for (int frame = 0; frame < 1000 && shell::curtain_direction != 0; ++frame) {
        shell::update(dt);
        shell::draw();
    }
    ASSERT_EQ(shell::curtain_direction, 0) << "the curtain never came to rest";
}

// One game from the menu and back: played with autoplay or keys past the
// first two waves, ended with Escape.
void play_one_game(bool with_autoplay) {
    constexpr double DT = 0.1;
    if (with_autoplay) click("AUTO_PLAY");
    click("PLAY");
    frames_until_curtain_rests(DT);
    ASSERT_EQ(shell::game_state, "Game");
    shell::on_mouse_down(SDL_BUTTON_LEFT, {10, 10});  // Zindi walks
    int step = 0;
    while (shell::game_state == "Game" && world::time_left > 118) {
        shell::on_mouse_move({(step * 37) % WIDTH, (step * 53) % HEIGHT});
        const SDL_Scancode key = LANE_KEYS[step % 3];
        shell::on_key_down(key);
        shell::update(DT);
        shell::draw();
        shell::on_key_up(key);
        ++step;
    }
    shell::on_key_down(SDL_SCANCODE_ESCAPE);
    frames_until_curtain_rests(DT);
    ASSERT_TRUE(shell::game_state == "Lose" || shell::game_state == "Win") << shell::game_state;
    shell::on_mouse_down(SDL_BUTTON_LEFT, {500, 400});
    frames_until_curtain_rests(DT);
    ASSERT_EQ(shell::game_state, "Menu");
}

TEST(Soak, TwentyGames) {
    use_dummy_drivers();
    desktop::Program program;
    SoakSettings settings;
    ASSERT_NO_THROW(settings = soak_settings()) << "ZUMBELO_SOAK_SEED";
    std::printf("twenty games: seed %llu\n", static_cast<unsigned long long>(settings.seed));
    std::fflush(stdout);
    seed_the_games_draws(settings.seed);
    long after_first = 0;
    for (int game = 1; game <= 20; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        play_one_game(game % 2 == 0);
        if (HasFatalFailure()) return;
        if (game == 1) after_first = resident_bytes();
    }
    const long after_last = resident_bytes();
    std::printf("resident memory after game 1: %ld KiB, after game 20: %ld KiB\n",
                after_first / 1024, after_last / 1024);
    if (ADDRESS_SANITIZER) return;
    EXPECT_NEAR(after_last, after_first, after_first * 0.05)
        << "resident memory after the 20th game against the 1st, bytes";
}

}  // namespace
