// The player's choices through the whole program: switched in the menu or
// with F11 and Alt+Enter, written when they change, back at the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "desktop/desktop.hpp"
#include "notefall/notefall.hpp"
#include "test_support.hpp"
#include "ui/menu.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty settings folder of its own and points XDG_CONFIG_HOME at it before a
// Program is made, as the settings are read at start-up. The variable must already be set when a
// test begins, because a path cannot be built from a null pointer.
class ChoicesTest : public ::testing::Test {
protected:
    ChoicesTest() : config_(fs::path(std::getenv("XDG_CONFIG_HOME")) / "choices") {
        fs::remove_all(config_);
        // Copied into a string before setenv, which may invalidate the text getenv points to.
        saved_config_ = std::getenv("XDG_CONFIG_HOME");
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    ~ChoicesTest() override {
        setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
        fs::remove_all(config_);
    }

    // A file that does not exist gives an empty text and no error, which lets a test see that
    // nothing has been written yet.
    std::string file_text() const {
        std::ifstream in(config_ / "zumbelo" / "settings.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static SDL_Event key(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e = test_support::key_event(SDL_KEYDOWN, code, repeat);
        e.key.keysym.mod = mod;
        return e;
    }

    // SDL's flag here is two bits, one of them SDL_WINDOW_FULLSCREEN, so either kind of fullscreen
    // counts.
    static bool fullscreen(desktop::Program& program) {
        return SDL_GetWindowFlags(program.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    // Goes straight to the mouse handler, past the game frame's event handling, so callers run
    // shell::save_choices() themselves after each click.
    static void click(const std::string& key) {
        const SDL_Rect r = ui::button(key).collision;
        shell::on_mouse_down(SDL_BUTTON_LEFT, {r.x + r.w / 2, r.y + r.h / 2});
    }

    fs::path config_;
    std::string saved_config_;
};

// One window goes through all the cases, so each builds on the state the one before left: on,
// still on, off, still off, on. Reading the file after every event shows that a choice is stored
// when it changes, not at exit.
TEST_F(ChoicesTest, F11AndAltEnterSwitchFullscreenAndTheChoiceIsKept) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool fullscreen_after;
    };
    const Case cases[] = {
        {"F11", key(SDL_SCANCODE_F11), true},
        {"F11 held: repeats change nothing", key(SDL_SCANCODE_F11, KMOD_NONE, true), true},
        {"Alt+Enter", key(SDL_SCANCODE_RETURN, KMOD_LALT), false},
        {"Enter alone", key(SDL_SCANCODE_RETURN), false},
        {"Alt+Enter on the keypad", key(SDL_SCANCODE_KP_ENTER, KMOD_RALT), true},
    };
    {
        // This program ends with the block, before the next one starts.
        desktop::Program program;
        const shell::GameFrame game = program.game_frame();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            game.event(c.event);
            EXPECT_EQ(fullscreen(program), c.fullscreen_after);
            EXPECT_NE(file_text().find(c.fullscreen_after ? "fullscreen = yes" : "fullscreen = no"),
                      std::string::npos)
                << file_text();
        }
    }
    desktop::Program next_run;
    EXPECT_TRUE(fullscreen(next_run));
}

TEST_F(ChoicesTest, MenuChoicesComeBackAtTheNextStartButAutoplayDoesNot) {
    {
        desktop::Program program;
        EXPECT_EQ(file_text(), "") << "nothing is written before a choice changes";
        for (const char* button : {"LOUDER", "LOUDER", "EASY_MODE", "ONE_KEY", "AUTO_PLAY"}) {
            click(button);
            shell::save_choices();
        }
        EXPECT_NE(file_text().find("volume = 0.7"), std::string::npos) << file_text();
    }
    // The clicks changed globals that outlive the first program, so this start has to set them
    // anew; autoplay, clicked on before, must be off again.
    desktop::Program next_run;
    EXPECT_DOUBLE_EQ(assets::volume, 0.7);
    // A volume of -1 only asks for the current one. SDL_mixer's full volume is 128, and 0.7 of it
    // is 89.6, rounded to 90.
    EXPECT_EQ(Mix_VolumeMusic(-1), 90);
    EXPECT_EQ(notefall::easy_add, 10);
    EXPECT_EQ(ui::button("EASY_MODE").text, "Проще (вкл)");
    EXPECT_TRUE(notefall::one_key_mode);
    EXPECT_EQ(ui::button("ONE_KEY").text, "Одинарный (вкл)");
    EXPECT_FALSE(ui::autoplay);
    EXPECT_EQ(ui::button("AUTO_PLAY").text, "Авто (выкл)");
}

// One bad line spoils the whole file: 7 is out of range for the volume, and the valid "easy = yes"
// below it is not applied either, so easy_add stays 0.
TEST_F(ChoicesTest, ADamagedFileGivesTheUsualStartAndOneLine) {
    fs::create_directories(config_ / "zumbelo");
    std::ofstream(config_ / "zumbelo" / "settings.txt") << "volume = 7\neasy = yes\n";
    testing::internal::CaptureStderr();
    // The file is read while the program is being made, so the capture has to begin before this
    // line.
    desktop::Program program;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(assets::volume, 0.5);
    EXPECT_EQ(notefall::easy_add, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("zumbelo: "), std::string::npos) << said;
    EXPECT_NE(said.find("settings.txt"), std::string::npos) << said;
    // What the game does instead is said once, at the end.
    const std::string ending = "; using the default settings\n";
    EXPECT_EQ(said.rfind(ending), said.size() - ending.size()) << said;
}

// Three clicks make three changes and three failed attempts to store them, yet only one line is
// printed. The choices still take effect in the running game, as easy_add shows.
TEST_F(ChoicesTest, AnUnwritableFolderCostsOneLineAndTheGamePlaysOn) {
    // A folder that cannot be made: its parent is a file.
    fs::create_directories(config_);
    // A plain file in the path makes creating the folder fail even for a user whom permissions
    // would not stop.
    std::ofstream(config_ / "file") << "";
    setenv("XDG_CONFIG_HOME", (config_ / "file").c_str(), 1);
    desktop::Program program;
    testing::internal::CaptureStderr();
    for (const char* button : {"LOUDER", "QUIETER", "EASY_MODE"}) {
        click(button);
        shell::save_choices();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("will not be kept"), std::string::npos) << said;
    EXPECT_EQ(notefall::easy_add, 10);
}

}  // namespace
