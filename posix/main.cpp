// The program's entry on Linux and the other POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "desktop/desktop.hpp"

namespace {

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when closed), so
// that no connection the libraries open later takes their place and gets
// the game's messages written into it.
void guard_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor, which is fd itself.
            const int null_fd = open("/dev/null", O_RDWR);
            if (null_fd >= 0 && null_fd != fd) close(null_fd);
        }
}

}  // namespace

int main(int, char**) {
    guard_standard_descriptors();
    return desktop::run_program();
}
