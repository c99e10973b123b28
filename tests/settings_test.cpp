// The settings kept between runs: the text's format and what counts as
// damage, and the file's path, reading and atomic writing on disk through
// the desktop's store, judged by the keeper.
#include "shell/settings.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "desktop/desktop.hpp"
#include "desktop/system.hpp"
#include "test_support.hpp"
#include "ui/menu.hpp"

// Found by GoogleTest's printer through the type's namespace.
namespace shell {
static void PrintTo(const Settings& s, std::ostream* out) {
    *out << "{volume " << s.volume << ", easy " << s.easy << ", one_key " << s.one_key
         << ", fullscreen " << s.fullscreen << "}";
}
}  // namespace shell

namespace {

namespace fs = std::filesystem;
using shell::Settings;

// A message fit for one line of stderr: short, no line breaks, nothing but
// printable ASCII whatever junk the file held.
void expect_one_clean_line(const std::string& problem) {
    EXPECT_LE(problem.size(), 200u) << problem;
    for (char c : problem) {
        unsigned char u = static_cast<unsigned char>(c);
        ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "byte " << int(u) << " in: " << problem;
    }
}

// ---- The text ----

TEST(SettingsText, EveryVolumeAndSwitchComesBackAsWritten) {
    for (int tenths = 0; tenths <= 10; ++tenths) {
        for (int bits = 0; bits < 8; ++bits) {
            Settings s;
            s.volume = tenths / 10.0;
            s.easy = bits & 1;
            s.one_key = bits & 2;
            s.fullscreen = bits & 4;
            shell::SettingsRead read = shell::read_settings_text(shell::settings_text(s));
            EXPECT_EQ(read.problem, "");
            EXPECT_EQ(read.settings, s) << shell::settings_text(s);
        }
    }
}

TEST(SettingsText, IsCommentedKeyValueLines) {
    Settings s;
    s.volume = 0.7;
    s.one_key = true;
    EXPECT_EQ(shell::settings_text(s),
              "# Zumbelo settings\n"
              "# volume: 0.0 to 1.0 in steps of 0.1; the others: yes or no\n"
              "volume = 0.7\n"
              "easy = no\n"
              "one_key = yes\n"
              "fullscreen = no\n");
}

// The menu's volume is a double stepped by 0.1, so it drifts off the grid.
TEST(SettingsText, VolumeIsWrittenOnTheGridWithinRange) {
    struct Case {
        double volume;
        const char* line;
    };
    const Case cases[] = {
        {0.1 + 0.1 + 0.1, "volume = 0.3\n"},                    // 0.30000000000000004
        {0.5 + 0.1 + 0.1 + 0.1, "volume = 0.8\n"},              // 0.7999999999999999
        {0.5 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1, "volume = 1.0\n"},  // 0.9999999999999999
        {0.0, "volume = 0.0\n"},
        {1.0, "volume = 1.0\n"},
        {1.2, "volume = 1.0\n"},
        {-0.1, "volume = 0.0\n"},
        {std::nan(""), "volume = 0.5\n"},
        {std::numeric_limits<double>::infinity(), "volume = 0.5\n"},
    };
    for (const Case& c : cases) {
        Settings s;
        s.volume = c.volume;
        EXPECT_NE(shell::settings_text(s).find(c.line), std::string::npos)
            << c.volume << " written as:\n"
            << shell::settings_text(s);
    }
}

// What a player editing the file by hand, or an older or newer version of the
// game, may leave: all read without a problem.
TEST(SettingsText, AcceptsHandEditedText) {
    struct Case {
        const char* name;
        std::string text;
        Settings expected;
    };
    const Case cases[] = {
        {"empty file", "", Settings{}},
        {"comments and blank lines only", "# hello\n\n   \n\t# more\n", Settings{}},
        {"missing keys keep defaults", "easy = yes\n", Settings{0.5, true, false, false}},
        {"any order, odd spacing", "fullscreen=yes\n  one_key\t=  yes  \nvolume= 1\n",
         Settings{1.0, false, true, true}},
        {"Windows line ends", "volume = 0.2\r\neasy = yes\r\n", Settings{0.2, true, false, false}},
        {"no final newline", "volume = 0.9", Settings{0.9, false, false, false}},
        {"byte-order mark", "\xEF\xBB\xBFvolume = 0.4\n", Settings{0.4, false, false, false}},
        {"UTF-8 in a comment", "# громкость\nvolume = 0.4\n", Settings{0.4, false, false, false}},
        {"unknown key from a newer version", "volume = 0.3\ncolour_theme = dark\n",
         Settings{0.3, false, false, false}},
        {"volume 0", "volume = 0", Settings{0.0, false, false, false}},
        {"volume 1.00", "volume = 1.00", Settings{1.0, false, false, false}},
        {"leading zeros", "volume = 00.3", Settings{0.3, false, false, false}},
        {"off the grid, rounded down", "volume = 0.549", Settings{0.5, false, false, false}},
        {"off the grid, half rounded up", "volume = 0.55", Settings{0.6, false, false, false}},
        {"off the grid, rounded up to 1", "volume = 0.96", Settings{1.0, false, false, false}},
    };
    for (const Case& c : cases) {
        shell::SettingsRead read = shell::read_settings_text(c.text);
        EXPECT_EQ(read.problem, "") << c.name;
        EXPECT_EQ(read.settings, c.expected) << c.name;
    }
}

// Each text starts with good lines where it can, so that keeping the part
// read before the damage would show.
TEST(SettingsText, DamagedTextGivesAllDefaultsAndAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // a part of the problem
    };
    const std::string good = "volume = 0.9\neasy = yes\none_key = yes\nfullscreen = yes\n";
    const Case cases[] = {
        {"binary junk", "\x89PNG\r\n\x1a\n\xff\xd8\xff\xe0", "line 2: control byte 0x1a"},
        {"NUL byte", good + "volume = 0." + std::string(1, '\0') + "5\n",
         "line 5: control byte 0x00"},
        {"CR inside a line", "easy = yes\rone_key = yes\n", "control byte 0x0d"},
        {"DEL byte", good + "# \x7f\n", "control byte 0x7f"},
        {"huge line", good + "# " + std::string(300, 'x') + "\n", "line 5: longer than 200"},
        {"huge text", good + std::string(5000, '\n'), "more than 4096"},
        {"volume 7", "easy = yes\nvolume = 7\n", "line 2: volume must be a number from 0 to 1"},
        {"volume above 1", "easy = yes\nvolume = 1.01\n", "line 2: volume must be"},
        {"volume -0.1", "easy = yes\nvolume = -0.1\n", "\"-0.1\""},
        {"volume nan", "easy = yes\nvolume = nan\n", "\"nan\""},
        {"volume inf", "easy = yes\nvolume = inf\n", "\"inf\""},
        {"volume with exponent", "easy = yes\nvolume = 5e-1\n", "volume must be"},
        {"volume with a comma", "easy = yes\nvolume = 0,5\n", "volume must be"},
        {"volume missing", "easy = yes\nvolume =\n", "volume must be"},
        {"volume with trailing words", "easy = yes\nvolume = 0.5 # loud\n", "volume must be"},
        {"easy = maybe", "volume = 0.9\neasy = maybe\n", "line 2: easy must be yes or no"},
        {"switch in capitals", "volume = 0.9\none_key = YES\n", "one_key must be yes or no"},
        {"switch as a number", "volume = 0.9\nfullscreen = 1\n", "fullscreen must be yes or no"},
        {"junk in a switch", "volume = 0.9\neasy = \xff\xfe\x01\n", "control byte 0x01"},
        {"non-ASCII switch value", "volume = 0.9\neasy = \xd0\xb4\xd0\xb0\n", "\"????\""},
        {"volume twice", "volume = 0.9\nvolume = 0.9\n", "line 2: volume is given twice"},
        {"switch twice", good + "fullscreen = yes\n", "line 5: fullscreen is given twice"},
        {"no equals sign", good + "volume 0.5\n", "line 5: \"volume 0.5\" is not key = value"},
        {"key with a space", good + "one key = yes\n", "\"one key\" is not a key"},
        {"key in capitals", good + "Volume = 0.5\n", "\"Volume\" is not a key"},
        {"empty key", good + "= yes\n", "\"\" is not a key"},
        {"non-ASCII key", good + "\xd0\xb3\xd1\x80 = 1\n", "\"????\" is not a key"},
        {"long junk is cut short", good + std::string(150, 'q') + "\n",
         "\"qqqqqqqqqqqqqqqqqqqq...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::SettingsRead read = shell::read_settings_text(c.text);
        EXPECT_EQ(read.settings, Settings{});
        EXPECT_NE(read.problem.find(c.reason), std::string::npos) << read.problem;
        expect_one_clean_line(read.problem);
    }
}

// ---- Storing a change over the text stored now ----

// {the text stored now, this run's change from `before` to `now`, the text
// to store}. Stored now may hold another instance's change since this one
// read it, and lines of a newer version or of the player's own.
TEST(SettingsMerge, OnlyThisRunsChangeIsWrittenOverTheTextStoredNow) {
    struct Case {
        const char* name;
        std::string stored_now;
        Settings before, now;
        std::string expected;
    };
    const Settings defaults;
    const Settings easy{0.5, true, false, false};
    const Settings louder{0.7, false, false, false};
    const Settings easy_louder{0.7, true, false, false};
    const Settings one_key{0.5, false, true, false};
    const Settings full{0.5, false, false, true};
    // Comments up to the size limit, but for room for one short line.
    std::string near_limit = "volume = 0.7\n";
    while (near_limit.size() + 10 < shell::MAX_SETTINGS_TEXT - 8) near_limit += "# padding\n";
    // It loses its last comment line, and keeps the rest.
    const std::string near_limit_after =
        near_limit.substr(0, near_limit.size() - std::string("# padding\n").size()) +
        "one_key = yes\n";
    const Case cases[] = {
        {"nothing stored yet: the whole text", "", defaults, easy, shell::settings_text(easy)},
        {"another instance's change is kept", shell::settings_text(easy), defaults, louder,
         shell::settings_text(easy_louder)},
        {"the other's volume is kept when this one changes easy", shell::settings_text(louder),
         defaults, easy, shell::settings_text(easy_louder)},
        {"comments, blanks and unknown keys stay in their order",
         "# mine\ncolour_theme = dark\n\nvolume = 0.5\n  # indented\nzoom=2\n", defaults, louder,
         "# mine\ncolour_theme = dark\n\nvolume = 0.7\n  # indented\nzoom=2\n"},
        {"the key's line is rewritten in place", "easy=no   \nvolume = 0.5\n", defaults, easy,
         "easy = yes\nvolume = 0.5\n"},
        {"Windows line ends", "volume = 0.5\r\neasy = no\r\n# x\r\n", defaults, easy,
         "volume = 0.5\r\neasy = yes\r\n# x\r\n"},
        {"a missing key is added", "# only a comment\n", defaults, one_key,
         "# only a comment\none_key = yes\n"},
        {"a missing key is added with the text's line end", "volume = 0.5\r\n", defaults, full,
         "volume = 0.5\r\nfullscreen = yes\r\n"},
        {"a missing key after a last line without newline", "volume = 0.5", defaults, easy,
         "volume = 0.5\neasy = yes\n"},
        {"a byte-order mark stays",
         "\xEF\xBB\xBF"
         "easy = no\n",
         defaults, easy,
         "\xEF\xBB\xBF"
         "easy = yes\n"},
        {"no change leaves the text as it is", "volume=0.50\r\nzoom = 2", louder, louder,
         "volume=0.50\r\nzoom = 2"},
        {"a volume a hair off the grid is no change", "volume = 0.3\n", Settings{0.3},
         Settings{0.1 + 0.1 + 0.1}, "volume = 0.3\n"},
        {"a change back to the start value is written", shell::settings_text(easy), easy, defaults,
         shell::settings_text(defaults)},
        {"a bad value takes this run's value, the rest stays", "volume = 7\n# mine\n", defaults,
         easy, "volume = 0.5\n# mine\neasy = yes\n"},
        {"binary junk is replaced", std::string("\x89PNG\0\x1a", 6), defaults, easy,
         shell::settings_text(easy)},
        // A store hands over at most one byte past the limit of a longer text.
        {"a text past the limit is replaced",
         "zoom = 2\n" + std::string(shell::MAX_SETTINGS_TEXT - 8, '#'), defaults, easy,
         shell::settings_text(easy)},
        {"a text the added line would take past the limit loses comments from its end", near_limit,
         defaults, one_key, near_limit_after},
    };
    ASSERT_GT(near_limit.size() + std::string("one_key = yes\n").size(), shell::MAX_SETTINGS_TEXT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string merged = shell::merge_settings_text(c.stored_now, c.before, c.now);
        EXPECT_EQ(merged, c.expected);
        EXPECT_EQ(shell::read_settings_text(merged).problem, "");
    }
}

// A stored text damaged by a hand edit while the game runs, or full to the
// limit, is mended at the next change rather than written anew: what can be
// kept stays, and `dropped` says what was not and why.
TEST(SettingsMerge, ADamagedOrFullTextIsMendedAndSaysWhatWasDropped) {
    struct Case {
        const char* name;
        std::string stored_now;
        std::string expected;
        std::vector<std::string> said;  // each in `dropped`
    };
    const Settings easy{0.5, true, false, false};
    std::string full = "# mine\nzoom = 2\n";
    while (full.size() + 10 <= shell::MAX_SETTINGS_TEXT - 20) full += "# padding\n";
    full += std::string(shell::MAX_SETTINGS_TEXT - full.size() - 1, '#') + "\n";
    const Case cases[] = {
        {"a decimal comma: this run's volume",
         "# mine\nvolume = 0,4\nzoom = 2\n",
         "# mine\nvolume = 0.5\nzoom = 2\neasy = yes\n",
         {"line 2 \"volume = 0,4\": volume must be a number", "written as volume = 0.5"}},
        {"a key in capitals: a comment",
         "Volume = 0.3\nzoom = 2\n",
         "# Volume = 0.3\nzoom = 2\neasy = yes\n",
         {"line 1 \"Volume = 0.3\"", "kept as a comment"}},
        {"a key given twice: the later one a comment",
         "easy = no\nvolume = 0.5\neasy = no\nzoom = 2\n",
         "easy = yes\nvolume = 0.5\n# easy = no\nzoom = 2\n",
         {"line 3 \"easy = no\" gives easy a second time"}},
        {"no key = value: a comment",
         "# mine\nloud\nzoom = 2\n",
         "# mine\n# loud\nzoom = 2\neasy = yes\n",
         {"line 2 \"loud\" is not key = value"}},
        // Compared below: its start and its end.
        {"a full text: comment lines from its end",
         full,
         "",
         {"comment or blank lines dropped from the end to stay within 4096 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shell::MergedSettings merged = shell::merge_settings(c.stored_now, Settings{}, easy);
        EXPECT_EQ(shell::read_settings_text(merged.text).problem, "");
        EXPECT_EQ(shell::read_settings_text(merged.text).settings, easy);
        if (!c.expected.empty()) {
            EXPECT_EQ(merged.text, c.expected);
        }
        EXPECT_NE(merged.text.find("zoom = 2"), std::string::npos) << "an unknown key stays";
        for (const std::string& part : c.said)
            EXPECT_NE(merged.dropped.find(part), std::string::npos) << merged.dropped;
    }
    const std::string mended = shell::merge_settings(full, Settings{}, easy).text;
    EXPECT_LE(mended.size(), shell::MAX_SETTINGS_TEXT);
    EXPECT_EQ(mended.rfind("# mine\nzoom = 2\n# padding\n", 0), 0u);
    EXPECT_EQ(mended.substr(mended.size() - 11), "easy = yes\n");
    // A sound text says nothing.
    EXPECT_EQ(shell::merge_settings("zoom = 2\n", Settings{}, easy).dropped, "");
}

// ---- The file ----

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

int mode_of(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

Settings non_default() {
    return Settings{0.8, true, true, true};
}

// The settings in the file at path as the keeper reads them through the
// desktop's store; the problem names the file.
Settings load(const std::string& path, std::string& problem) {
    const shell::SettingsRead read = shell::read_choices(desktop::settings_file_store(path));
    problem = read.problem;
    return read.settings;
}

// The text of these settings stored whole in the file at path.
bool save(const std::string& path, const Settings& settings, std::string& problem) {
    return desktop::settings_file_store(path).write(shell::settings_text(settings), problem);
}

// A fresh folder, removed with everything in it afterwards. World-readable
// so that the rows run as an unprivileged user get as far as the file.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/zumbelo-settings-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        ::chmod(dir.c_str(), 0755);
        path = dir + "/settings.txt";
    }
    void TearDown() override {
        // A test may have made the folder read-only.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string dir;
    std::string path;
};

// Root reads and writes whatever the permission bits say, so the rows about
// permissions run with the effective user switched to "nobody" for a moment.
class AsUnprivileged {
public:
    AsUnprivileged() {
        if (::geteuid() == 0) switched_ = ::seteuid(65534) == 0;
        usable_ = ::geteuid() != 0;
    }
    ~AsUnprivileged() {
        // Back to root for the fixture's clean-up and the next tests.
        if (switched_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;
    bool usable() const { return usable_; }

private:
    bool switched_ = false;
    bool usable_ = false;
};

TEST_F(SettingsFile, MissingFileIsTheFirstRunAndNoProblem) {
    std::string problem = "stale";
    EXPECT_EQ(load(path, problem), Settings{});
    EXPECT_EQ(problem, "");
}

TEST_F(SettingsFile, SavedSettingsLoadBack) {
    std::string problem;
    ASSERT_TRUE(save(path, non_default(), problem)) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_EQ(load(path, problem), non_default());
    EXPECT_EQ(problem, "");
}

// Whatever is in the file's place, the game starts with the defaults, says
// why naming the file, and does not wait.
TEST_F(SettingsFile, UnusableFileGivesDefaultsAndAProblemNamingIt) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        std::string file;    // relative to the fixture's folder
        const char* reason;  // a part of the problem
    };
    const Case cases[] = {
        {"folder in its place", [](const std::string& p) { fs::create_directory(p); },
         "settings.txt", "a folder, not a file"},
        {"FIFO in its place", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "settings.txt", "not a regular file"},
        {"damaged text", [](const std::string& p) { write_file(p, "volume = 7\n"); },
         "settings.txt", "line 1: volume must be"},
        {"symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, "settings.txt",
         "Too many levels of symbolic links"},
        {"a file where its folder should be",
         [](const std::string& p) { write_file(fs::path(p).parent_path().string(), "x"); },
         "config/settings.txt", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir + "/" + c.file;
        c.make(file);
        std::string problem;
        EXPECT_EQ(load(file, problem), Settings{});
        EXPECT_NE(problem.find(file), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        expect_one_clean_line(problem);
        fs::remove_all(dir + "/" + fs::path(c.file).begin()->string());
    }
}

// The bytes this process has read so far, as the kernel counts them; none
// when /proc does not say.
std::optional<long long> bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return std::nullopt;
}

// Comment lines, which would read as valid settings if their size were not
// checked; and read only as far as needed to know they are too many.
TEST_F(SettingsFile, HugeFileIsRefusedUnread) {
    {
        std::string chunk;
        for (int i = 0; i < 1000; ++i) chunk += "# padding\n";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 1000; ++i) out << chunk;
    }
    ASSERT_EQ(fs::file_size(path), 10'000'000u);
    std::optional<long long> before = bytes_read();
    std::string problem;
    EXPECT_EQ(load(path, problem), Settings{});
    std::optional<long long> after = bytes_read();
    EXPECT_NE(problem.find(path + ": more than 4096 bytes"), std::string::npos) << problem;
    if (before && after) {
        EXPECT_LT(*after - *before, 64 * 1024);
    }
}

// Paths come from environment variables, which may hold anything.
TEST_F(SettingsFile, ProblemStaysOneLineWhateverThePath) {
    std::string folder = dir + "/odd\nname";
    fs::create_directory(folder);
    write_file(folder + "/settings.txt", "volume = 7\n");
    std::string problem;
    load(folder + "/settings.txt", problem);
    EXPECT_NE(problem.find("odd?name/settings.txt"), std::string::npos) << problem;
    expect_one_clean_line(problem);
}

TEST_F(SettingsFile, UnreadableFileGivesDefaultsAndAProblem) {
    write_file(path, shell::settings_text(non_default()));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    AsUnprivileged user;
    if (!user.usable()) GTEST_SKIP() << "cannot leave root, which reads any file";
    std::string problem;
    EXPECT_EQ(load(path, problem), Settings{});
    EXPECT_NE(problem.find(path + ": Permission denied"), std::string::npos) << problem;
}

TEST_F(SettingsFile, FirstSaveCreatesPrivateFolders) {
    std::string home = dir + "/home";
    fs::create_directory(home);
    ::chmod(home.c_str(), 0755);
    std::string file = home + "/.config/zumbelo/settings.txt";
    std::string problem;
    ASSERT_TRUE(save(file, non_default(), problem)) << problem;
    EXPECT_EQ(mode_of(home + "/.config"), 0700);
    EXPECT_EQ(mode_of(home + "/.config/zumbelo"), 0700);
    EXPECT_EQ(mode_of(home), 0755);  // existing folders are left alone
    EXPECT_EQ(read_file(file), shell::settings_text(non_default()));
}

// The new text replaces the old whole (none of a longer old text is left at
// the end) and the temporary file is gone.
TEST_F(SettingsFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    write_file(path, "# an older, longer file\n" + std::string(3000, '#') + "\n");
    std::string problem;
    ASSERT_TRUE(save(path, non_default(), problem)) << problem;
    EXPECT_EQ(read_file(path), shell::settings_text(non_default()));
    EXPECT_EQ(names_in(dir), std::set<std::string>{"settings.txt"});
    ASSERT_TRUE(save(path, Settings{}, problem)) << problem;
    EXPECT_EQ(read_file(path), shell::settings_text(Settings{}));
    EXPECT_EQ(names_in(dir), std::set<std::string>{"settings.txt"});
}

TEST_F(SettingsFile, FailedSaveSaysWhyAndLeavesNothingBehind) {
    write_file(dir + "/file", "x");
    fs::create_directories(dir + "/taken/settings.txt");
    struct Case {
        const char* name;
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {"folder cannot be made", dir + "/file/zumbelo/settings.txt",
         "cannot create folder " + dir + "/file/zumbelo: Not a directory"},
        // The temporary file is written, then cannot be renamed over a folder.
        {"a folder in the file's place", dir + "/taken/settings.txt",
         "cannot replace the file: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(save(c.file, non_default(), problem));
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        expect_one_clean_line(problem);
    }
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"file", "taken"}));
    EXPECT_EQ(names_in(dir + "/taken"), std::set<std::string>{"settings.txt"});
}

TEST_F(SettingsFile, UnwritableFolderFailsAndKeepsTheOldFile) {
    write_file(path, shell::settings_text(non_default()));
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    AsUnprivileged user;
    if (!user.usable()) GTEST_SKIP() << "cannot leave root, which writes any folder";
    std::string problem;
    EXPECT_FALSE(save(path, Settings{}, problem));
    EXPECT_NE(problem.find("cannot create a temporary file: Permission denied"), std::string::npos)
        << problem;
    EXPECT_EQ(names_in(dir), std::set<std::string>{"settings.txt"});
    EXPECT_EQ(read_file(path), shell::settings_text(non_default()));
}

// The player may have opened the file to others or closed it further; a
// save keeps that. A new file is the player's alone.
TEST_F(SettingsFile, SaveKeepsTheFilesPermissions) {
    struct Case {
        int before;  // -1: no file yet
        int after;
    };
    const Case cases[] = {{-1, 0600}, {0644, 0644}, {0640, 0640}, {0600, 0600}, {0400, 0400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        fs::remove(path);
        if (c.before >= 0) {
            write_file(path, "easy = no\n");
            ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        }
        std::string problem;
        ASSERT_TRUE(save(path, non_default(), problem)) << problem;
        EXPECT_EQ(mode_of(path), c.after);
    }
}

// What the keeper reads and writes through: the text as it is, unknown lines
// and all; damaged text is a problem that names the file.
TEST_F(SettingsFile, TheStoreReadsAndWritesTheTextAsItIs) {
    const shell::ChoicesStore store = desktop::settings_file_store(path);
    std::string text = "stale", problem = "stale";
    EXPECT_FALSE(store.read(text, problem)) << "no file: nothing stored";
    EXPECT_EQ(problem, "");

    const std::string mine = "# mine\r\nzoom = 2\r\nvolume = 0.3\r\n";
    ASSERT_TRUE(store.write(mine, problem)) << problem;
    EXPECT_EQ(read_file(path), mine);
    ASSERT_TRUE(store.read(text, problem)) << problem;
    EXPECT_EQ(text, mine);

    // Damaged text as it is: the keeper judges it, naming the file.
    write_file(path, "volume = 7\n");
    ASSERT_TRUE(store.read(text, problem)) << problem;
    EXPECT_EQ(text, "volume = 7\n");
    EXPECT_EQ(store.where, "settings file " + path);

    // No path: a store that keeps nothing, and says nothing.
    shell::ChoicesStore nowhere = desktop::settings_file_store("");
    EXPECT_FALSE(nowhere.read(text, problem));
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(nowhere.write(mine, problem));
}

// Two games open at once, each storing a change at the same moment: every
// change survives, whichever instance renames last. Each round forks two
// instances that read the same file, change one switch each, and store
// together once the parent lets them go.
TEST_F(SettingsFile, TwoInstancesStoringAtOnceKeepBothChanges) {
    test_support::ProgramState state;  // the keeper puts choices into the menu
    constexpr int ROUNDS = 200;
    int lost = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        write_file(path, shell::settings_text(Settings{}));
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t instances[2];
        for (int which = 0; which < 2; ++which) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(go[1]);
                shell::load_choices(desktop::settings_file_store(path));
                if (which == 0)
                    ui::set_easy_mode(true);
                else
                    ui::set_one_key_mode(true);
                char byte;
                (void)!::read(go[0], &byte, 1);  // returns when the parent closes its end
                shell::save_choices();
                ::_exit(0);
            }
            instances[which] = pid;
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t pid : instances) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const Settings stored = shell::read_settings_text(read_file(path)).settings;
        if (!stored.easy || !stored.one_key) ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds of " << ROUNDS << " that lost a change";
}

// A settings file kept elsewhere (a dotfiles folder) and linked in place: a
// save writes the file the link names, and the link stays.
TEST_F(SettingsFile, ASaveWritesThroughASymbolicLink) {
    const std::string kept = dir + "/dotfiles";
    fs::create_directory(kept);
    struct Case {
        const char* what;
        std::string target;  // as the link says it
        std::string file;    // what it names
    };
    const Case cases[] = {
        {"absolute", kept + "/zumbelo.txt", kept + "/zumbelo.txt"},
        {"relative", "dotfiles/zumbelo.txt", kept + "/zumbelo.txt"},
        {"a link to a link", "second-link", kept + "/zumbelo.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(dir + "/second-link");
        write_file(c.file, "# mine\nvolume = 0.2\n");
        if (std::string(c.what) == "a link to a link")
            fs::create_symlink(kept + "/zumbelo.txt", dir + "/second-link");
        fs::create_symlink(c.target, path);
        const shell::ChoicesStore store = desktop::settings_file_store(path);
        std::string problem;
        ASSERT_TRUE(store.write("# mine\nvolume = 0.9\n", problem)) << problem;
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(read_file(c.file), "# mine\nvolume = 0.9\n");
        EXPECT_EQ(names_in(kept), (std::set<std::string>{"zumbelo.txt"}));
    }
}

// A save killed between its temporary file and the rename leaves the
// temporary file; the next start removes those no save can still be
// writing, and nothing else.
TEST_F(SettingsFile, StaleTemporaryFilesAreRemovedAtStartUp) {
    const std::string outside = dir + "/outside";
    fs::create_directory(outside);
    write_file(outside + "/keep.txt", "x");
    struct Case {
        const char* name;
        const char* kind;  // "file", "folder" or "link" (to a file outside)
        long age;          // seconds
        bool removed;
    };
    const Case cases[] = {
        {"settings.txt.tmp-a1B2c3", "file", 120, true},
        {"settings.txt.tmp-Zz9900", "file", 61, true},
        {"settings.txt.tmp-fresh1", "file", 5, false},  // a save in progress
        {"settings.txt.tmp-link00", "link", 120, false},
        {"settings.txt.tmp-dir000", "folder", 120, false},
        {"settings.txt.tmp-abc", "file", 120, false},
        {"settings.txt.tmp-abc1234", "file", 120, false},
        {"settings.txt.tmp-ab.123", "file", 120, false},
        {"other.txt.tmp-a1B2c3", "file", 120, false},
        {"settings.txt", "file", 120, false},
        {"settings.txt.bak", "file", 120, false},
    };
    const std::time_t now = std::time(nullptr);
    for (const Case& c : cases) {
        const std::string file = dir + "/" + c.name;
        if (std::string(c.kind) == "folder") fs::create_directory(file);
        if (std::string(c.kind) == "link") fs::create_symlink(outside + "/keep.txt", file);
        if (std::string(c.kind) == "file") write_file(file, "x");
        const struct timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << c.name;
    }
    desktop::remove_stale_temporaries(path);
    for (const Case& c : cases) {
        EXPECT_EQ(fs::symlink_status(dir + "/" + c.name).type() == fs::file_type::not_found,
                  c.removed)
            << c.name;
    }
    EXPECT_EQ(read_file(outside + "/keep.txt"), "x");
    desktop::remove_stale_temporaries(dir + "/missing/settings.txt");  // no folder: nothing
}

// ---- The path ----

// Sets or unsets an environment variable, putting it back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPath, ConfigHomeThenHomeThenNone) {
    struct Case {
        const char* config_home;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/zumbelo/settings.txt"},
        {"/x/cfg/", "/home/u", "/x/cfg/zumbelo/settings.txt"},
        {"/x/cfg", nullptr, "/x/cfg/zumbelo/settings.txt"},
        {nullptr, "/home/u", "/home/u/.config/zumbelo/settings.txt"},
        {"", "/home/u", "/home/u/.config/zumbelo/settings.txt"},
        {"relative/cfg", "/home/u", "/home/u/.config/zumbelo/settings.txt"},
        {nullptr, "/", "/.config/zumbelo/settings.txt"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"relative/cfg", "relative/home", ""},
    };
    for (const Case& c : cases) {
        EnvVar config_home("XDG_CONFIG_HOME", c.config_home);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(desktop::settings_path(), c.expected)
            << "XDG_CONFIG_HOME " << (c.config_home ? c.config_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
}

// The line said when settings_path() is empty.
TEST(SettingsPath, SaysWhyThereIsNone) {
    struct Case {
        const char* config_home;  // nullptr: unset
        const char* home;
        const char* reason;
    };
    const char* const unset = "neither XDG_CONFIG_HOME nor HOME is set";
    const char* const relative = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
    const Case cases[] = {
        {nullptr, nullptr, unset},
        {"", "", unset},
        {"relative/cfg", "relative/home", relative},
        {nullptr, "relative/home", relative},
        {"relative/cfg", nullptr, relative},
    };
    for (const Case& c : cases) {
        EnvVar config_home("XDG_CONFIG_HOME", c.config_home);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(desktop::no_settings_path_reason(), c.reason)
            << "XDG_CONFIG_HOME " << (c.config_home ? c.config_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
}

}  // namespace
