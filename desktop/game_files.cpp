// Game files on a desktop: opened once with the system's calls, checked, and
// handed to the decoders as a stream over the same descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/desktop.hpp"

namespace desktop {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw GameFileError("cannot load " + path + ": " + reason);
}

}  // namespace

base::RWopsPtr open_checked_file(const std::string& path) {
    // Opened without blocking, so that a FIFO in a file's place cannot hang.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::string reason = std::strerror(error);
        if (error == ENOENT)
            reason +=
                " (the game reads images/, sounds/ and fonts/ from the folder it is started in)";
        refuse(path, reason);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        refuse(path, std::strerror(error));
    }
    std::string problem;
    if (!S_ISREG(info.st_mode))
        problem = "not a regular file";
    else if (info.st_size > base::MAX_GAME_FILE_BYTES)
        problem = std::to_string(info.st_size) + " bytes, more than a game file can have (" +
                  std::to_string(base::MAX_GAME_FILE_BYTES) + ")";
    if (!problem.empty()) {
        close(fd);
        refuse(path, problem);
    }
    // Reads of a regular file never wait, so the flag may stay.
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        close(fd);
        refuse(path, std::strerror(error));
    }
    base::RWopsPtr stream(SDL_RWFromFP(file, SDL_TRUE));
    if (!stream) {
        std::fclose(file);
        refuse(path, SDL_GetError());
    }
    return stream;
}

}  // namespace desktop
