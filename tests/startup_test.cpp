// The start-up every edge shares: each of the edge's hooks called in its
// place, none of them skippable; and the reset: a program that played a game
// and was started again plays exactly as a fresh process does.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop.hpp"
#include "desktop/system.hpp"
#include "players/fake_clock.hpp"
#include "test_support.hpp"
#include "ui/prerender.hpp"
#include "world/aura.hpp"

namespace {

// The desktop's sound module, whose destruction, which closes its sound
// output, is written down as "close_audio".
class RecordedSounds : public desktop::MixerSounds {
public:
    explicit RecordedSounds(std::vector<std::string>& calls) : calls_(calls) {}
    ~RecordedSounds() override { calls_.push_back("close_audio"); }

private:
    std::vector<std::string>& calls_;
};

// An edge of the test's own, drawing into an off-screen frame, that writes
// down each hook as it is called.
class RecordingEdge {
public:
    std::vector<std::string> calls;
    std::string stored;  // the kept choices' text; empty: none kept

    shell::Edge edge() {
        shell::Edge e;
        e.open_game_file = open_file;
        e.open_audio = [this]() -> std::unique_ptr<sound::Module> {
            calls.push_back("open_audio");
            auto sounds = std::make_unique<RecordedSounds>(calls);
            EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << Mix_GetError();
            return sounds;
        };
        e.open_window = [this] {
            calls.push_back("open_window");
            window_ = SDL_CreateWindow("test", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_HIDDEN);
            return window_;
        };
        e.frame_surface = [this] {
            calls.push_back("frame_surface");
            frame_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888));
            return frame_.get();
        };
        e.close_window = [this] {
            calls.push_back("close_window");
            SDL_DestroyWindow(window_);
        };
        e.choices.read = [this](std::string& text, std::string&) {
            calls.push_back("choices.read");
            text = stored;
            return !stored.empty();
        };
        e.choices.write = [this](const std::string& text, std::string&) {
            stored = text;
            return true;
        };
        recording = this;
        return e;
    }

    static RecordingEdge* recording;  // the edge whose files are being opened

private:
    static base::RWopsPtr open_file(const std::string& path) {
        // Only the first file, to see where it comes in the order.
        if (recording && recording->calls.empty()) recording->calls.push_back("file " + path);
        return desktop::open_checked_file(path);
    }

    SDL_Window* window_ = nullptr;
    SurfacePtr frame_;
};
RecordingEdge* RecordingEdge::recording = nullptr;

TEST(StartupTest, EachHookOfTheEdgeIsCalledInItsPlace) {
    RecordingEdge recorder;
    recorder.stored = "volume = 0.8\none_key = yes\n";
    {
        shell::Startup startup(recorder.edge());
        EXPECT_EQ(recorder.calls,
                  (std::vector<std::string>{"file images/icon.png", "open_audio", "open_window",
                                            "frame_surface", "choices.read"}));
        // What each hook gave is in use.
        EXPECT_NE(base::screen, nullptr);
        EXPECT_DOUBLE_EQ(assets::volume, 0.8) << "the kept choices were put into effect";
        EXPECT_TRUE(notefall::one_key_mode);
        EXPECT_EQ(shell::game_state, "Menu");
        EXPECT_FALSE(assets::notes.empty());
    }
    // Shut down in reverse; every value back at its start.
    EXPECT_EQ(recorder.calls.back(), "close_audio");
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "close_window");
    EXPECT_EQ(base::screen, nullptr);
    EXPECT_DOUBLE_EQ(assets::volume, 0.5);
    EXPECT_FALSE(notefall::one_key_mode);
    RecordingEdge::recording = nullptr;
}

// An edge without a second thread shows its first frame before the pictures
// that frame does not need: the menu's background is there at once, the
// rest comes piece by piece, the aura last, and then nothing is missing.
TEST(StartupTest, AfterTheFirstFrameTheRestLoadsPieceByPiece) {
    RecordingEdge recorder;
    shell::Edge edge = recorder.edge();
    edge.after_first_frame = true;
    {
        shell::Startup startup(edge);
        EXPECT_TRUE(assets::bg_main_menu);
        EXPECT_FALSE(assets::bg_game);
        EXPECT_FALSE(assets::instr1);
        EXPECT_FALSE(world::vignette);
        EXPECT_FALSE(assets::notes.empty()) << "the sounds are the start-up's";
        int pieces = 1;
        while (shell::load_next_piece()) {
            ++pieces;
            EXPECT_FALSE(world::vignette) << "the aura comes last";
        }
        EXPECT_EQ(pieces, 10 + 1) << "the other five backgrounds, the five help pictures, the aura";
        for (const SurfacePtr* picture :
             {&assets::bg_game, &assets::bg_game_mask, &assets::bg_win, &assets::bg_lose,
              &assets::bg_curtain, &assets::instr1, &assets::instr2, &assets::instr3,
              &assets::instr4, &assets::instr5})
            EXPECT_TRUE(*picture);
        EXPECT_TRUE(world::vignette && world::vignette_push && world::vignette_shrink);
        EXPECT_FALSE(shell::load_next_piece());
    }
    RecordingEdge::recording = nullptr;
}

// An edge that leaves out a hook cannot start: the step would be skipped
// unseen (the choices never read, say, and the player's volume lost).
TEST(StartupTest, AnEdgeThatSkipsAStepIsRefused) {
    using Clear = std::function<void(shell::Edge&)>;
    const std::map<std::string, Clear> cases = {
        {"open_game_file", [](shell::Edge& e) { e.open_game_file = nullptr; }},
        {"open_audio", [](shell::Edge& e) { e.open_audio = nullptr; }},
        {"open_window", [](shell::Edge& e) { e.open_window = nullptr; }},
        {"frame_surface", [](shell::Edge& e) { e.frame_surface = nullptr; }},
        {"close_window", [](shell::Edge& e) { e.close_window = nullptr; }},
        {"choices.read", [](shell::Edge& e) { e.choices.read = nullptr; }},
        {"choices.write", [](shell::Edge& e) { e.choices.write = nullptr; }},
    };
    for (const auto& [hook, clear] : cases) {
        SCOPED_TRACE(hook);
        RecordingEdge recorder;
        shell::Edge edge = recorder.edge();
        clear(edge);
        try {
            shell::Startup startup(edge);
            ADD_FAILURE() << "started without " << hook;
        } catch (const StartupError& error) {
            EXPECT_NE(std::string(error.what()).find(hook), std::string::npos) << error.what();
        }
        EXPECT_TRUE(recorder.calls.empty()) << "nothing was opened";
    }
    RecordingEdge::recording = nullptr;
}

// The desktop's own edge reads the kept choices at start-up.
TEST(StartupTest, TheDesktopStartsWithTheKeptChoices) {
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zumbelo";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.txt") << "volume = 0.3\neasy = yes\n";
    {
        desktop::Program program;
        EXPECT_DOUBLE_EQ(assets::volume, 0.3);
        EXPECT_EQ(notefall::easy_add, 10);
    }
    std::filesystem::remove(folder + "/settings.txt");
}

// One scripted run through the desktop's frame loop on a clock that moves
// only when the loop waits: the menu, the help pages, a lane played, the
// volume, a game with its creatures, Escape, the lose screen, the menu
// again. Returns one line per frame of what a player could see or hear and
// what the idle time was spent on.
std::string trace_a_run() {
    // The creatures and the wrong notes drawn alike in both runs, from the
    // game's one source.
    world::seed_random_int(7);
    auto middle = [](const std::string& key) {
        const SDL_Rect r = ui::button(key).collision;
        return SDL_Point{r.x + r.w / 2, r.y + r.h / 2};
    };
    std::map<int, std::vector<SDL_Event>> script;
    auto click = [&](int frame, SDL_Point at) {
        script[frame].push_back(test_support::motion_event(at.x, at.y));
        script[frame].push_back(test_support::button_event(SDL_BUTTON_LEFT, at.x, at.y));
    };
    script[5].push_back(test_support::motion_event(middle("PLAY").x, middle("PLAY").y));
    script[10].push_back(test_support::key_event(SDL_KEYDOWN, SDL_SCANCODE_A));
    script[25].push_back(test_support::key_event(SDL_KEYUP, SDL_SCANCODE_A));
    click(30, middle("INSTRUCTION"));
    click(40, middle("NEXT_PAGE"));
    click(50, middle("NEXT_PAGE"));
    script[55].push_back(test_support::key_event(SDL_KEYDOWN, SDL_SCANCODE_S));
    click(60, middle("INSTRUCTION"));
    click(70, middle("LOUDER"));
    click(80, middle("PLAY"));
    click(340, {300, 300});
    script[360].push_back(test_support::key_event(SDL_KEYDOWN, SDL_SCANCODE_D));
    script[380].push_back(test_support::key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    click(700, {500, 400});
    constexpr int FRAMES = 900;

    std::ostringstream trace;
    players::FakeClock clock;
    int idle_steps = 0;
    std::vector<SDL_Event> pending;
    // What a player could see: the frame presented, hashed.
    shell::FrameHooks hooks;
    hooks.present = [&] {
        const SDL_Surface* s = base::screen;
        std::size_t pixels = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
            pixels = pixels * 1000003u ^ std::hash<std::string>{}(std::string(
                                             reinterpret_cast<const char*>(row), s->w * 4));
        }
        trace << shell::game_state << ' ' << shell::curtain_direction << ' ' << assets::current_note
              << ' ' << assets::volume << ' ' << notefall::score << ' ' << ui::kept_texts() << ' '
              << idle_steps << ' ' << pixels << '\n';
    };
    const shell::GameFrame game(hooks);
    desktop::LoopIo io = desktop::game_loop_io(game, {});
    clock.drive(io);
    io.wait_event = [&](SDL_Event& e, int timeout_ms) {
        if (pending.empty()) return clock.wait(timeout_ms);
        e = pending.front();
        pending.erase(pending.begin());
        return true;
    };
    io.idle_step = [&] {
        ++idle_steps;
        clock.advance(1);
        return ui::prerender_next();
    };
    shell::running = true;
    desktop::run_loop(io, FRAMES, [&](int frame) {
        auto it = script.find(frame);
        if (it != script.end()) pending = it->second;
    });
    return trace.str();
}

// A game played with every switch moved, left in the middle: what a reset
// that misses a value would carry over into the next start.
void play_and_leave_a_mess() {
    auto click = [](const std::string& key) {
        const SDL_Rect r = ui::button(key).collision;
        shell::on_mouse_move({r.x + r.w / 2, r.y + r.h / 2});
        shell::on_mouse_down(SDL_BUTTON_LEFT, {r.x + r.w / 2, r.y + r.h / 2});
    };
    for (const char* key : {"EASY_MODE", "ONE_KEY", "QUIETER", "QUIETER", "INSTRUCTION",
                            "NEXT_PAGE", "NEXT_PAGE", "NEXT_PAGE", "AUTO_PLAY", "PLAY"})
        click(key);
    shell::running = true;
    for (int frame = 0; frame < 900; ++frame) {
        shell::frame_step(1.0 / 60);
        if (frame % 3 == 0) ui::prerender_next();
        if (frame == 500) shell::on_mouse_down(SDL_BUTTON_LEFT, {700, 200});
        shell::on_mouse_move({frame % 1000, 300});
    }
    shell::on_key_down(SDL_SCANCODE_A);
    shell::on_key_down(SDL_SCANCODE_ESCAPE);
    for (int frame = 0; frame < 30; ++frame) shell::frame_step(1.0 / 60);
    ASSERT_EQ(shell::game_state, "Game");
}

// The fresh process's half of the test below, run only as its child.
TEST(ResetTest, DISABLED_FreshProgramTrace) {
    const char* out = std::getenv("ZUMBELO_TRACE_TO");
    ASSERT_NE(out, nullptr);
    RecordingEdge recorder;
    shell::Startup startup(recorder.edge());
    std::ofstream(out) << trace_a_run();
    RecordingEdge::recording = nullptr;
}

std::string fresh_program_trace() {
    const std::string out = ::testing::TempDir() + "fresh_trace.txt";
    std::remove(out.c_str());
    const pid_t child = fork();
    if (child == 0) {
        setenv("ZUMBELO_TRACE_TO", out.c_str(), 1);
        execl("/proc/self/exe", "zumbelo_tests", "--gtest_filter=ResetTest.DISABLED_*",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh program failed";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ResetTest, AfterAGameTheNextStartPlaysAsAFreshProcess) {
    const std::string fresh = fresh_program_trace();
    ASSERT_FALSE(fresh.empty());
    RecordingEdge recorder;
    {
        shell::Startup first(recorder.edge());
        play_and_leave_a_mess();
    }
    shell::Startup again(recorder.edge());
    const std::string after = trace_a_run();
    // The first frame that differs, for the message.
    std::istringstream a(fresh), b(after);
    std::string line_a, line_b;
    int frame = 1;
    while (std::getline(a, line_a) && std::getline(b, line_b) && line_a == line_b) ++frame;
    EXPECT_EQ(fresh, after) << "from frame " << frame << ": fresh \"" << line_a << "\", after \""
                            << line_b << "\"";
    RecordingEdge::recording = nullptr;
}

}  // namespace
