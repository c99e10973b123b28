// Every file the game opens, when missing or damaged, ends the program at the
// moment it is first opened (start-up or a game start) with one line on
// stderr naming the file and the reason, and exit status 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "base/files.hpp"
#include "desktop/desktop.hpp"
#include "shell/shell.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "world/swarm.hpp"

namespace {

namespace fs = std::filesystem;

enum class Moment { StartUp, GameStart };

// A file, or numbered frames 1..frames where "{}" stands for the number.
struct FileGroup {
    const char* path;
    int frames;
    Moment moment;
};

// Every file the game opens, in the order it first opens them.
const FileGroup FILE_TABLE[] = {
    {"images/icon.png", 0, Moment::StartUp},
    {"images/main_menu.jpg", 0, Moment::StartUp},
    {"images/background.jpg", 0, Moment::StartUp},
    {"images/background_mask.png", 0, Moment::StartUp},
    {"images/win_screen.jpg", 0, Moment::StartUp},
    {"images/lose_screen.jpg", 0, Moment::StartUp},
    {"images/curtain.jpg", 0, Moment::StartUp},
    {"images/instruction{}.jpg", 5, Moment::StartUp},
    {"sounds/a#3.ogg", 0, Moment::StartUp},
    {"sounds/a#4.ogg", 0, Moment::StartUp},
    {"sounds/a4.ogg", 0, Moment::StartUp},
    {"sounds/c4.ogg", 0, Moment::StartUp},
    {"sounds/c5.ogg", 0, Moment::StartUp},
    {"sounds/d#4.ogg", 0, Moment::StartUp},
    {"sounds/d4.ogg", 0, Moment::StartUp},
    {"sounds/e4.ogg", 0, Moment::StartUp},
    {"sounds/f4.ogg", 0, Moment::StartUp},
    {"sounds/g#4.ogg", 0, Moment::StartUp},
    {"sounds/g4.ogg", 0, Moment::StartUp},
    {"sounds/pause.ogg", 0, Moment::StartUp},
    {"sounds/win.ogg", 0, Moment::StartUp},
    {"sounds/lose.ogg", 0, Moment::StartUp},
    {"images/vignette{}.png", 8, Moment::StartUp},
    {"images/vignette_push{}.png", 8, Moment::StartUp},
    {"images/vignette_shrink{}.png", 8, Moment::StartUp},
    {"fonts/wellwaitfree.ttf", 0, Moment::StartUp},
    {"images/zindi_down_left{}.png", 4, Moment::GameStart},
    {"images/zindi_down_right{}.png", 4, Moment::GameStart},
    {"images/zindi_up_left{}.png", 4, Moment::GameStart},
    {"images/zindi_up_right{}.png", 4, Moment::GameStart},
    {"images/munchbug_blue_left_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_blue_right_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_pink_left_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_pink_right_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_yellow_left_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_yellow_right_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_brown_left_fly{}.png", 4, Moment::GameStart},
    {"images/munchbug_brown_right_fly{}.png", 4, Moment::GameStart},
};

struct GameFile {
    std::string path;
    Moment moment;
};

// The table with every frame spelled out, each path once.
std::vector<GameFile> game_files() {
    std::vector<GameFile> files;
    std::set<std::string> seen;
    for (const FileGroup& group : FILE_TABLE) {
        const std::string pattern = group.path;
        std::vector<std::string> paths;
        if (group.frames == 0) paths.push_back(pattern);
        for (int i = 1; i <= group.frames; ++i) {
            std::string path = pattern;
            path.replace(path.find("{}"), 2, std::to_string(i));
            paths.push_back(path);
        }
        for (const std::string& path : paths)
            if (seen.insert(path).second) files.push_back({path, group.moment});
    }
    return files;
}

std::vector<GameFile> files_opened_at(Moment moment) {
    std::vector<GameFile> chosen;
    for (const GameFile& file : game_files())
        if (file.moment == moment) chosen.push_back(file);
    return chosen;
}

enum class Damage {
    Missing,
    Empty,
    Garbage,
    Directory,
    Fifo,
    DevZero,
    Huge,
    LinkLoop,
    Unreadable,
    NoCyrillic
};

struct DamageKind {
    Damage damage;
    const char* name;
};

const DamageKind DAMAGES[] = {
    {Damage::Missing, "missing"},
    {Damage::Empty, "empty"},
    {Damage::Garbage, "garbage bytes"},
    {Damage::Directory, "a folder in its place"},
    {Damage::Fifo, "a FIFO in its place"},
    {Damage::DevZero, "a link to /dev/zero"},
    {Damage::Huge, "larger than any game file"},
    {Damage::LinkLoop, "a link to itself"},
};

// A valid font without Cyrillic letters, from Debian's fonts-dejavu-extra.
const char* const LATIN_ONLY_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";

const char* const ASSET_FOLDERS[] = {"images", "sounds", "fonts"};

// A run folder of links to the build's assets, made the working directory
// for the test's lifetime, in which single files can be broken and mended.
class RunFolder {
public:
    RunFolder() : build_(fs::current_path()) {
        std::string name = (fs::temp_directory_path() / "zumbelo-fault-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a run folder");
        root_ = name;
        for (const char* folder : ASSET_FOLDERS) {
            fs::create_directory(root_ / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(build_ / folder))
                fs::create_symlink(entry.path(), root_ / folder / entry.path().filename());
        }
        fs::current_path(root_);
    }
    ~RunFolder() { remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    void damage(const std::string& path, Damage damage) const {
        const fs::path file = root_ / path;
        fs::remove(file);
        switch (damage) {
            case Damage::Missing:
                break;
            case Damage::Empty:
                std::ofstream(file, std::ios::binary);
                break;
            case Damage::Garbage: {
                // Fixed bytes, so that every run tests the same file.
                std::mt19937 bytes(7);
                std::ofstream out(file, std::ios::binary);
                for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(bytes() & 0xff));
                break;
            }
            case Damage::Directory:
                fs::create_directory(file);
                break;
            case Damage::Fifo:
                mkfifo(file.c_str(), 0644);
                break;
            case Damage::DevZero:
                fs::create_symlink("/dev/zero", file);
                break;
            case Damage::Huge:
                std::ofstream(file, std::ios::binary);
                fs::resize_file(file, base::MAX_GAME_FILE_BYTES + 1);  // sparse
                break;
            case Damage::LinkLoop:
                fs::create_symlink(file.filename(), file);
                break;
            case Damage::Unreadable:
                fs::copy_file(build_ / path, file);
                fs::permissions(file, fs::perms::none);
                break;
            case Damage::NoCyrillic:
                fs::create_symlink(LATIN_ONLY_FONT, file);
                break;
        }
    }
    void mend(const std::string& path) const {
        fs::remove_all(root_ / path);
        fs::create_symlink(build_ / path, root_ / path);
    }
    // Back to the build folder, and the run folder gone.
    void remove() {
        if (root_.empty()) return;
        fs::current_path(build_);
        fs::remove_all(root_);
        root_.clear();
    }

private:
    fs::path build_;
    fs::path root_;
};

// One file broken for the lifetime of this object.
class Broken {
public:
    Broken(const RunFolder& folder, std::string path, Damage damage)
        : folder_(folder), path_(std::move(path)) {
        folder_.damage(path_, damage);
    }
    ~Broken() { folder_.mend(path_); }
    Broken(const Broken&) = delete;
    Broken& operator=(const Broken&) = delete;

private:
    const RunFolder& folder_;
    std::string path_;
};

// Headless unless the caller chose drivers.
void use_dummy_drivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool names(const GameFileError& error, const std::string& path) {
    return std::string(error.what()).find(path) != std::string::npos;
}

// The program's whole stderr: one line naming the file.
std::string one_line_naming(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) escaped += '\\';
        escaped += c;
    }
    return "^zumbelo: [^\n]*" + escaped + "[^\n]*\n$";
}

TEST(FaultFiles, TableListsEveryAssetFileOfTheBuild) {
    std::set<std::string> in_table, in_build;
    for (const GameFile& file : game_files()) in_table.insert(file.path);
    for (const char* folder : ASSET_FOLDERS)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            in_build.insert(std::string(folder) + "/" + entry.path().filename().string());
    EXPECT_EQ(in_table, in_build);
}

// The size limit refuses damaged files, never a sound one: it stays ten times
// the largest file the asset tool makes.
TEST(FaultFiles, EveryAssetFileIsATenthOfTheSizeLimitAtMost) {
    for (const char* folder : ASSET_FOLDERS)
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_LE(fs::file_size(entry.path()) * 10, std::uintmax_t(base::MAX_GAME_FILE_BYTES));
        }
}

// Start-up files: the program never gets past start-up. Start-up is slow
// to repeat, so each file is broken once, the kinds of damage taken in turn:
// every kind of file still meets every kind of damage.
TEST(Fault, StartUpFilesEndTheStartUp) {
    use_dummy_drivers();
    RunFolder folder;
    const std::vector<GameFile> files = files_opened_at(Moment::StartUp);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i].path;
        const DamageKind& kind = DAMAGES[i % std::size(DAMAGES)];
        SCOPED_TRACE(path + " " + kind.name);
        Broken broken(folder, path, kind.damage);
        try {
            desktop::Program program;
            ADD_FAILURE() << "start-up went through";
        } catch (const GameFileError& error) {
            EXPECT_TRUE(names(error, path)) << error.what();
        }
        EXPECT_EQ(base::screen, nullptr) << "the half-made start-up was not released";
    }
}

// The error line says why, in the system's words where the file cannot be
// opened, for a picture, a sound and the font alike.
TEST(Fault, RefusalsSayWhy) {
    use_dummy_drivers();
    RunFolder folder;
    struct Case {
        Damage damage;
        std::string reason;
    };
    const long limit = base::MAX_GAME_FILE_BYTES;
    std::vector<Case> cases = {
        // One file gone from among the others: a damaged installation.
        {Damage::Missing,
         "No such file or directory (the other game files are there: the installation is "
         "damaged; reinstall the game or rebuild it)"},
        {Damage::LinkLoop, "Too many levels of symbolic links"},
        {Damage::Directory, "not a regular file"},
        {Damage::Fifo, "not a regular file"},
        {Damage::DevZero, "not a regular file"},
        {Damage::Huge, std::to_string(limit + 1) + " bytes, more than a game file can have (" +
                           std::to_string(limit) + ")"},
    };
    // Root reads every file whatever its permissions.
    if (geteuid() != 0) cases.push_back({Damage::Unreadable, "Permission denied"});
    for (const char* path :
         {"images/instruction3.jpg", "sounds/c4.ogg", "fonts/wellwaitfree.ttf"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.reason);
            Broken broken(folder, path, c.damage);
            ui::init_draw();  // no font kept from earlier tests
            try {
                desktop::Program program;
                ADD_FAILURE() << "start-up went through";
            } catch (const GameFileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "cannot load " + std::string(path) + ": " + c.reason)
                    << "or at least: " << c.reason;
            }
        }
    }
}

// Started among no game files at all: the hint says where the game looks.
TEST(Fault, AMissingFolderSaysWhereTheGameReadsItsFiles) {
    use_dummy_drivers();
    RunFolder folder;
    fs::rename("images", "images-away");
    try {
        desktop::Program program;
        ADD_FAILURE() << "start-up went through";
    } catch (const GameFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot load images/icon.png: No such file or directory (the game reads "
                  "images/, sounds/ and fonts/ from the folder it is started in)");
    }
    fs::rename("images-away", "images");
}

// Any valid font can be dropped in; one without Cyrillic would draw boxes.
TEST(Fault, FontWithoutCyrillicEndsTheStartUp) {
    ASSERT_TRUE(fs::exists(LATIN_ONLY_FONT)) << "install fonts-dejavu-extra";
    use_dummy_drivers();
    RunFolder folder;
    Broken broken(folder, ui::FONT_PATH, Damage::NoCyrillic);
    ui::init_draw();
    try {
        desktop::Program program;
        ADD_FAILURE() << "start-up went through";
    } catch (const GameFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot use fonts/wellwaitfree.ttf: has no Cyrillic letters, which the "
                  "game's Russian texts need");
    }
}

// Frames from a click on PLAY until the curtain's switch starts the game;
// the game's start throws when one of its pictures cannot be had.
void start_a_game() {
    const SDL_Rect play = ui::button("PLAY").collision;
    shell::on_mouse_down(SDL_BUTTON_LEFT, {play.x + play.w / 2, play.y + play.h / 2});
    for (int frame = 0; frame < 100 && shell::game_state == "Menu"; ++frame) {
        shell::update(0.25);
        shell::draw();
    }
}

// Zindi's and the creatures' pictures: start-up checks that each is there and
// decodes, so that a damaged installation ends it rather than the first game
// two seconds after "Играть"; the game's start loads them for good, and one
// broken after start-up ends it.
TEST(Fault, GameFilesEndTheStartUpAndTheGameStart) {
    use_dummy_drivers();
    RunFolder folder;
    const std::vector<GameFile> files = files_opened_at(Moment::GameStart);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DamageKind& kind = DAMAGES[i % std::size(DAMAGES)];
        SCOPED_TRACE(files[i].path + " " + kind.name);
        Broken broken(folder, files[i].path, kind.damage);
        try {
            desktop::Program program;
            ADD_FAILURE() << "start-up went through";
        } catch (const GameFileError& error) {
            EXPECT_TRUE(names(error, files[i].path)) << error.what();
        }
    }

    desktop::Program program;
    start_a_game();
    ASSERT_EQ(shell::game_state, "Game") << "a game starts when every file is there";
    ASSERT_TRUE(world::zindi && world::munchbugs);

    for (const GameFile& file : files) {
        for (const DamageKind& kind : DAMAGES) {
            SCOPED_TRACE(file.path + " " + kind.name);
            shell::reset_program();
            // Decoded pictures are kept for the whole run: forget them, or the
            // good copy would hide the broken file.
            assets::unload_catalogue();
            Broken broken(folder, file.path, kind.damage);
            try {
                start_a_game();
                ADD_FAILURE() << "the game started";
            } catch (const GameFileError& error) {
                EXPECT_TRUE(names(error, file.path)) << error.what();
            }
        }
    }
    shell::reset_program();
}

// The program with its own frame loop, ended after three frames; in a death
// test's child, which takes its run folder along when it exits.
[[noreturn]] void run_program_and_exit(RunFolder& folder) {
    const int status = desktop::run_program(3);
    folder.remove();
    std::exit(status);
}

// The real program, for one file of each kind: its exit status and its
// whole stderr.
TEST(Fault, ProgramEndsWithOneLineAndStatusOne) {
    // Each child starts afresh rather than as a copy of this process, so the
    // leak checker judges the program alone.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    use_dummy_drivers();
    struct Case {
        const char* path;
        Damage damage;
    };
    const Case cases[] = {
        // The icon, before the media layer.
        {"images/icon.png", Damage::Missing},
        {"images/icon.png", Damage::Garbage},
        {"images/background_mask.png", Damage::Missing},
        {"images/background_mask.png", Damage::Garbage},
        {"sounds/d#4.ogg", Damage::Missing},
        {"sounds/d#4.ogg", Damage::Garbage},
        // Once read without end, eating memory.
        {"sounds/d#4.ogg", Damage::DevZero},
        // The last file of start-up, decoded on the second thread; a FIFO
        // once hung the start-up for ever.
        {"images/vignette_shrink8.png", Damage::Missing},
        {"images/vignette_shrink8.png", Damage::Garbage},
        {"images/vignette_shrink8.png", Damage::Fifo},
        {"fonts/wellwaitfree.ttf", Damage::Missing},
        {"fonts/wellwaitfree.ttf", Damage::Garbage},
    };
    RunFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " damage " + std::to_string(int(c.damage)));
        Broken broken(folder, c.path, c.damage);
        EXPECT_EXIT(run_program_and_exit(folder), ::testing::ExitedWithCode(1),
                    one_line_naming(c.path));
    }
    EXPECT_EXIT(run_program_and_exit(folder), ::testing::ExitedWithCode(0), "^$")
        << "the run folder itself is sound";
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
