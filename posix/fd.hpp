// An open file descriptor owned by a scope, for the POSIX calls.
#pragma once

#include <unistd.h>

namespace posix {

// Closed when it goes out of scope, unless released to a new owner.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor on (to a FILE, say); this no longer closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and reports the outcome: some file systems report a failed
    // write only at close.
    bool close() { return ::close(release()) == 0; }

private:
    int fd_;
};

}  // namespace posix
