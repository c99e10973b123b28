// The keeper of the player's choices over a store of its own: what it reads
// at start-up, when it stores, what it stores over a text another instance
// changed meanwhile, and what it says when the store fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/settings.hpp"
#include "test_support.hpp"

namespace {

using shell::Settings;

// A store in memory, as an edge's: the text, or none; a reason to fail
// reading or writing, when set; the window's fullscreen, when the edge has one.
struct FakeStore {
    bool has_text = false;
    std::string text;
    std::string read_problem, write_problem;  // bare reasons, as a store gives them
    std::string where = "stored choices";
    int writes = 0;
    bool window_fullscreen = false;

    shell::ChoicesStore store(bool with_window = true) {
        shell::ChoicesStore s;
        s.where = where;
        s.read = [this](std::string& out, std::string& problem) {
            if (!read_problem.empty()) problem = read_problem;
            if (!read_problem.empty() || !has_text) return false;
            out = text;
            return true;
        };
        s.write = [this](const std::string& in, std::string& problem) {
            if (!write_problem.empty()) {
                problem = write_problem;
                return false;
            }
            ++writes;
            has_text = true;
            text = in;
            return true;
        };
        if (with_window) {
            s.fullscreen = [this] { return window_fullscreen; };
            s.set_fullscreen = [this](bool on) { window_fullscreen = on; };
        }
        return s;
    }
    Settings stored() const { return shell::read_settings_text(text).settings; }
};

int lines(const std::string& said) {
    return int(std::count(said.begin(), said.end(), '\n'));
}

class ChoicesKeeper : public ::testing::Test {
protected:
    ChoicesKeeper() { shell::init_settings(); }
    ~ChoicesKeeper() override { shell::init_settings(); }
    test_support::ProgramState state_;
};

TEST_F(ChoicesKeeper, TheFirstRunStoresNothingUntilAChangeThenOnce) {
    FakeStore fake;
    shell::load_choices(fake.store());
    for (int event = 0; event < 3; ++event) shell::save_choices();
    EXPECT_EQ(fake.writes, 0);
    EXPECT_FALSE(fake.has_text);

    ui::set_easy_mode(true);
    for (int event = 0; event < 3; ++event) shell::save_choices();
    EXPECT_EQ(fake.writes, 1);
    EXPECT_EQ(fake.text, shell::settings_text(Settings{0.5, true, false, false}));
}

TEST_F(ChoicesKeeper, StoredChoicesAreAppliedAtStartUp) {
    FakeStore fake;
    fake.has_text = true;
    fake.text = "volume = 0.8\none_key = yes\nfullscreen = yes\n";
    shell::load_choices(fake.store());
    EXPECT_DOUBLE_EQ(assets::volume, 0.8);
    EXPECT_TRUE(notefall::one_key_mode);
    EXPECT_EQ(ui::button("ONE_KEY").text, "Одинарный (вкл)");
    EXPECT_TRUE(fake.window_fullscreen);
    shell::save_choices();
    EXPECT_EQ(fake.writes, 0) << "what was read is no change";
}

// Two instances of the game with one store: each stores only its own change.
TEST_F(ChoicesKeeper, AnotherInstancesChangeBetweenTwoOfOursSurvives) {
    FakeStore fake;
    fake.has_text = true;
    fake.text = "# mine\nzoom = 2\n" + shell::settings_text(Settings{});
    shell::load_choices(fake.store());

    ui::set_volume(0.7);
    shell::save_choices();
    // The other instance switches "Проще" on.
    fake.text =
        shell::merge_settings_text(fake.text, Settings{}, Settings{0.5, true, false, false});
    ui::set_one_key_mode(true);
    shell::save_choices();

    EXPECT_EQ(fake.writes, 2);
    EXPECT_EQ(fake.stored(), (Settings{0.7, true, true, false})) << fake.text;
    EXPECT_EQ(fake.text.rfind("# mine\nzoom = 2\n", 0), 0u) << fake.text;
}

// The window left fullscreen by other means than the game's keys (the
// window manager): the keeper follows the window, not what it last set.
TEST_F(ChoicesKeeper, FullscreenFollowsTheWindowWhereTheEdgeHasOne) {
    FakeStore fake;
    fake.has_text = true;
    fake.text = shell::settings_text(Settings{0.5, false, false, true});
    shell::load_choices(fake.store());
    ASSERT_TRUE(fake.window_fullscreen);
    fake.window_fullscreen = false;
    shell::save_choices();
    EXPECT_FALSE(fake.stored().fullscreen) << fake.text;
}

// The page has no fullscreen of its own to keep: a stored one is neither
// applied nor overwritten when another choice is stored.
TEST_F(ChoicesKeeper, WithoutAWindowFullscreenIsLeftAlone) {
    for (const char* stored : {"fullscreen = yes\n", "fullscreen = no\n"}) {
        SCOPED_TRACE(stored);
        FakeStore fake;
        fake.has_text = true;
        fake.text = stored;
        shell::load_choices(fake.store(false));
        ui::set_easy_mode(true);
        shell::save_choices();
        EXPECT_EQ(fake.writes, 1);
        EXPECT_EQ(fake.text.rfind(stored, 0), 0u) << fake.text;
    }
}

TEST_F(ChoicesKeeper, AReadProblemIsSaidOnceAndTheDefaultsAreUsed) {
    struct Case {
        const char* name;
        FakeStore fake;
        const char* line;
    };
    FakeStore unreadable;
    unreadable.where = "settings file /x";
    unreadable.read_problem = "Permission denied";
    FakeStore damaged;  // the page hands its text as it is
    damaged.has_text = true;
    damaged.text = "easy = yes\nvolume = 7\n";
    const Case cases[] = {
        {"unreadable", unreadable,
         "zumbelo: settings file /x: Permission denied; using the default settings\n"},
        // Then, once, how the first change mended the stored text.
        {"damaged", damaged,
         "zumbelo: stored choices: line 2: volume must be a number from 0 to 1, not \"7\"; using "
         "the default settings\n"
         "zumbelo: stored choices: line 2 \"volume = 7\": volume must be a number from 0 to 1, "
         "not \"7\", written as volume = 0.6\n"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        shell::apply_settings(Settings{0.9, true, true, false});  // as a game played before
        testing::internal::CaptureStderr();
        shell::load_choices(c.fake.store());
        ui::set_volume(0.6);
        shell::save_choices();
        ui::set_volume(0.7);
        shell::save_choices();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.line);
        EXPECT_EQ(notefall::easy_add, 0);
        EXPECT_FALSE(notefall::one_key_mode);
    }
}

// The game plays on; once the store works again, the next change stores
// everything this run changed, the failed ones too.
TEST_F(ChoicesKeeper, AWriteFailureIsSaidOnceAndTheNextChangeTriesAgain) {
    FakeStore fake;
    fake.has_text = true;
    fake.text = "# mine\n";
    fake.where = "settings file /x";
    fake.write_problem = "cannot write: No space left on device";
    shell::load_choices(fake.store());
    testing::internal::CaptureStderr();
    ui::set_easy_mode(true);
    shell::save_choices();
    ui::set_volume(0.8);
    shell::save_choices();
    shell::save_choices();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(said), 1) << said;
    EXPECT_EQ(said,
              "zumbelo: settings file /x: cannot write: No space left on device; your choices "
              "will not be kept\n");

    fake.write_problem.clear();
    shell::save_choices();
    EXPECT_EQ(fake.writes, 0) << "no change since the last try";
    ui::set_one_key_mode(true);
    shell::save_choices();
    EXPECT_EQ(fake.stored(), (Settings{0.8, true, true, false})) << fake.text;
}

// Before start-up, and after the reset, there is no store to call.
TEST_F(ChoicesKeeper, WithoutAStoreNothingIsKept) {
    ui::set_easy_mode(true);
    shell::save_choices();
    FakeStore fake;
    shell::load_choices(fake.store());
    shell::init_settings();
    ui::set_volume(0.9);
    shell::save_choices();
    EXPECT_EQ(fake.writes, 0);
}

}  // namespace
