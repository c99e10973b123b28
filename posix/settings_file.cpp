// The settings file with POSIX calls: read without waiting, written to a
// temporary file renamed over it, held against other instances with flock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "desktop/desktop.hpp"
#include "desktop/system.hpp"
#include "posix/fd.hpp"

namespace desktop {

using posix::Fd;

namespace {

// The temporary file of a save, removed unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void renamed() { path_.clear(); }

private:
    std::string path_;
};

// mkstemp's template for a save's temporary file, after the settings path:
// it puts letters or digits in place of the X's.
const char* const TEMPORARY_SUFFIX = ".tmp-XXXXXX";

// Whether name is one mkstemp may have made for the settings file named file.
bool is_temporary_name(const std::string& name, const std::string& file) {
    const std::string suffix = TEMPORARY_SUFFIX;
    const std::string prefix = file + suffix.substr(0, suffix.find('X'));
    if (name.size() != file.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string join(std::string folder, const std::string& rest) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + rest;
}

std::string parent_folder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates folder and its missing parents, each new one with mode 0700: the
// player's own settings, and what the XDG rules ask of ~/.config. Existing
// folders are left as they are. Returns "" or why it failed.
std::string make_folders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        std::string part = folder.substr(0, end);
        // Looked at first: for a folder that exists, some file systems
        // answer mkdir with EROFS or EACCES rather than EEXIST.
        if (!is_folder(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create folder " + printable_path(part) + ": " + std::strerror(errno);
        }
        if (end == std::string::npos) break;
    }
    if (!is_folder(folder)) return printable_path(folder) + " is not a folder";
    return "";
}

// The file a path names once its symbolic links are followed (a settings
// file kept in a dotfiles folder and linked here): a save replaces that file,
// not the link. The path itself when it is no link, or the links go round.
std::string final_target(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n <= 0) return at;
        const std::string to(target.data(), std::size_t(n));
        at = to[0] == '/' ? to : join(parent_folder(at), to);
    }
    return path;
}

// Held from a change's read to its rename, by every instance of the game:
// flock on a file of its own beside the settings, which each save replaces
// (a lock on the settings file would stay with the old one). Best effort: a
// folder where the lock cannot be made still gets the change.
class SettingsLock {
public:
    explicit SettingsLock(const std::string& path) {
        if (path.empty() || !make_folders(parent_folder(path)).empty()) return;
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~SettingsLock() {
        if (fd_ >= 0) ::close(fd_);  // lets go of the lock
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

private:
    int fd_ = -1;
};

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // no progress and no reason given
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

std::string settings_path() {
    // The XDG rules say a relative XDG_CONFIG_HOME is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return join(config, "zumbelo/settings.txt");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return join(home, ".config/zumbelo/settings.txt");
    return "";
}

std::string no_settings_path_reason() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("XDG_CONFIG_HOME") || set("HOME"))
        return "neither XDG_CONFIG_HOME nor HOME is an absolute path";
    return "neither XDG_CONFIG_HOME nor HOME is set";
}

bool read_settings_file(const std::string& path, std::string& text, std::string& problem) {
    text.clear();
    problem.clear();
    auto fail = [&](const std::string& why) {
        problem = why;
        return false;
    };
    // O_NONBLOCK: a FIFO in the file's place would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return false;  // first run, or never saved
        return fail(std::strerror(errno));
    }
    Fd file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");

    // One byte past the limit is enough for the keeper to know the text is
    // too long; the size fstat gives is not trusted (files in /proc say 0).
    std::vector<char> buffer(shell::MAX_SETTINGS_TEXT + 1);
    std::size_t got = 0;
    while (got < buffer.size()) {
        ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        got += std::size_t(n);
    }
    text.assign(buffer.data(), got);
    return true;
}

// The store's write (see system.hpp); the problem is a bare reason, naming
// the file the link leads to when it is not the one the path names.
bool write_settings_file(const std::string& link, const std::string& text, std::string& problem) {
    problem.clear();
    const std::string path = final_target(link);
    auto fail = [&](const std::string& why) {
        problem = path == link ? why : printable_path(path) + ": " + why;
        return false;
    };
    std::string folder_problem = make_folders(parent_folder(path));
    if (!folder_problem.empty()) return fail(folder_problem);
    // The player may have opened the file to others, or closed it further.
    struct stat old;
    const bool same_mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string name = path + TEMPORARY_SUFFIX;
    std::vector<char> temp_name(name.begin(), name.end());
    temp_name.push_back('\0');
    int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return fail(std::string("cannot create a temporary file: ") + std::strerror(errno));
    TempFile temp(temp_name.data());
    Fd file(fd);

    if (same_mode && ::fchmod(fd, old.st_mode & 0777) != 0) {
        return fail(std::string("cannot keep the file's permissions: ") + std::strerror(errno));
    }
    if (!write_all(fd, text)) return fail(std::string("cannot write: ") + std::strerror(errno));
    // On disk before the rename, else a crash could leave an empty file
    // under the final name.
    if (::fsync(fd) != 0) return fail(std::string("cannot write: ") + std::strerror(errno));
    if (!file.close()) return fail(std::string("cannot write: ") + std::strerror(errno));
    if (::rename(temp_name.data(), path.c_str()) != 0) {
        return fail(std::string("cannot replace the file: ") + std::strerror(errno));
    }
    temp.renamed();

    // The rename itself reaches the disk with the folder. The new settings
    // are in place either way, so a failure here is not reported.
    int folder = ::open(parent_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void with_settings_locked(const std::string& path, const std::function<void()>& change) {
    SettingsLock lock(path);
    change();
}

void remove_stale_temporaries(const std::string& path) {
    if (path.empty()) return;
    const std::string folder = parent_folder(path);
    const std::string file = path.substr(path.rfind('/') + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;  // no folder yet, or not ours to look into
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!is_temporary_name(name, file)) continue;
        struct stat st;
        // AT_SYMLINK_NOFOLLOW: a symlink is looked at, not what it names.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && now - st.st_mtime >= STALE_TEMPORARY) stale.push_back(name);
    }
    // By name within the folder already opened: unlink never follows a link.
    for (const std::string& name : stale) ::unlinkat(::dirfd(dir.get()), name.c_str(), 0);
}

}  // namespace desktop
