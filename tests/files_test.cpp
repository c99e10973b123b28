// A game file is checked and read through one opening: what was checked is
// what the decoder gets, whatever happens to the path afterwards.
#include "base/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/desktop.hpp"
#include "desktop/system.hpp"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    FilesTest() : dir_(fs::temp_directory_path() / ("zumbelo_files_" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
    }
    ~FilesTest() override {
        base::set_game_file_opener(desktop::open_checked_file);
        fs::remove_all(dir_);
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string read_all(SDL_RWops* stream) {
        std::string bytes(64, '\0');
        const size_t n = SDL_RWread(stream, bytes.data(), 1, bytes.size());
        bytes.resize(n);
        return bytes;
    }

    fs::path dir_;
};

TEST_F(FilesTest, AFileSwappedAfterItsCheckIsNeverRead) {
    const std::string path = write("picture.png", "checked bytes");
    base::RWopsPtr stream = desktop::open_checked_file(path);
    // Replaced the way an attacker or an updater would: a new file renamed
    // over the old path, here one the check would refuse.
    const std::string big = write("big.png", "");
    fs::resize_file(big, base::MAX_GAME_FILE_BYTES + 1);
    fs::rename(big, path);
    EXPECT_EQ(read_all(stream.get()), "checked bytes");
    EXPECT_THROW(desktop::open_checked_file(path), GameFileError);
}

TEST_F(FilesTest, RefusalsNameTheFileAndTheReason) {
    const std::string fifo = (dir_ / "fifo.ogg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = write("big.jpg", "");
    fs::resize_file(big, base::MAX_GAME_FILE_BYTES + 1);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        // Gone from a folder that is there, or with its folder.
        {(dir_ / "missing.png").string(),
         "No such file or directory (the other game files are there: the installation is damaged"},
        {(dir_ / "images" / "missing.png").string(),
         "No such file or directory (the game reads images/"},
        {dir_.string(), "not a regular file"},
        {fifo, "not a regular file"},  // and no hang waiting for a writer
        {big, "4194305 bytes, more than a game file can have (4194304)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            desktop::open_checked_file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const GameFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot load " + c.path + ": ", 0), 0u)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(FilesTest, WithoutAnEdgesOpenerSDLsOpeningServesWithTheSizeLimit) {
    base::set_game_file_opener(nullptr);
    const std::string small = write("small.ogg", "notes");
    EXPECT_EQ(read_all(base::open_game_file(small).get()), "notes");
    const std::string big = write("big.ogg", "");
    fs::resize_file(big, base::MAX_GAME_FILE_BYTES + 1);
    EXPECT_THROW(base::open_game_file(big), GameFileError);
    EXPECT_THROW(base::open_game_file((dir_ / "missing.ogg").string()), GameFileError);
}

}  // namespace
