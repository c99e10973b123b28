// Game files with POSIX calls: opened once, checked through the descriptor,
// and handed to the decoders as a stream over the same descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/system.hpp"
#include "posix/fd.hpp"

namespace desktop {

using posix::Fd;

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw GameFileError("cannot load " + path + ": " + reason);
}

// Why a game file is missing: its folder is there, so one file is gone from
// among the others (a damaged installation); or the folder is not, so the
// game was started elsewhere than among its files.
std::string missing_hint(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    struct stat folder {};
    if (slash != std::string::npos && stat(path.substr(0, slash).c_str(), &folder) == 0 &&
        S_ISDIR(folder.st_mode))
        return " (the other game files are there: the installation is damaged; reinstall the "
               "game or rebuild it)";
    return " (the game reads images/, sounds/ and fonts/ from the folder it is started in)";
}

}  // namespace

base::RWopsPtr open_checked_file(const std::string& path) {
    // Opened without blocking, so that a FIFO in a file's place cannot hang.
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        std::string reason = std::strerror(error);
        if (error == ENOENT) reason += missing_hint(path);
        refuse(path, reason);
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) refuse(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) refuse(path, "not a regular file");
    if (info.st_size > base::MAX_GAME_FILE_BYTES)
        refuse(path, std::to_string(info.st_size) + " bytes, more than a game file can have (" +
                         std::to_string(base::MAX_GAME_FILE_BYTES) + ")");
    // Reads of a regular file never wait, so the flag may stay.
    std::FILE* file = fdopen(fd.get(), "rb");
    if (!file) refuse(path, std::strerror(errno));
    fd.release();  // the FILE owns it now
    base::RWopsPtr stream(SDL_RWFromFP(file, SDL_TRUE));
    if (!stream) {
        std::fclose(file);
        refuse(path, SDL_GetError());
    }
    return stream;
}

}  // namespace desktop
