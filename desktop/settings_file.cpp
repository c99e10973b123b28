#include "desktop/settings_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "desktop/fd.hpp"

namespace desktop {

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

// A path for a one-line message: control bytes (a newline in an environment
// variable) shown as '?'. Non-ASCII names stay, home folders may be Cyrillic.
std::string printable(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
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
            return "cannot create folder " + printable(part) + ": " + std::strerror(errno);
        }
        if (end == std::string::npos) break;
    }
    if (!is_folder(folder)) return printable(folder) + " is not a folder";
    return "";
}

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

shell::Settings load_settings(const std::string& path, std::string& problem) {
    problem.clear();
    if (path.empty()) return {};
    auto fail = [&](const std::string& why) {
        problem = "settings file " + printable(path) + ": " + why + "; using the default settings";
        return shell::Settings{};
    };
    // O_NONBLOCK: a FIFO in the file's place would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};  // first run, or never saved
        return fail(std::strerror(errno));
    }
    Fd file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");

    // One byte past the limit is enough to know the file is too large; the
    // size fstat gives is not trusted (files in /proc say 0).
    std::vector<char> buffer(shell::MAX_SETTINGS_TEXT + 1);
    std::size_t got = 0;
    while (got < buffer.size()) {
        ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > shell::MAX_SETTINGS_TEXT) {
        return fail("more than " + std::to_string(shell::MAX_SETTINGS_TEXT) + " bytes");
    }

    shell::SettingsRead read = shell::read_settings_text(std::string(buffer.data(), got));
    if (!read.problem.empty()) return fail(read.problem);
    return read.settings;
}

bool save_settings(const std::string& path, const shell::Settings& settings, std::string& problem) {
    problem.clear();
    auto fail = [&](const std::string& why) {
        problem = "settings not saved to " + printable(path) + ": " + why;
        return false;
    };
    if (path.empty()) return fail("no settings path");
    std::string folder_problem = make_folders(parent_folder(path));
    if (!folder_problem.empty()) return fail(folder_problem);

    std::string name = path + ".tmp-XXXXXX";
    std::vector<char> temp_name(name.begin(), name.end());
    temp_name.push_back('\0');
    int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return fail(std::string("cannot create a temporary file: ") + std::strerror(errno));
    TempFile temp(temp_name.data());
    Fd file(fd);

    if (!write_all(fd, shell::settings_text(settings))) {
        return fail(std::string("cannot write: ") + std::strerror(errno));
    }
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

shell::ChoicesStore settings_store() {
    const std::string path = settings_path();
    if (path.empty())
        std::fprintf(stderr,
                     "zumbelo: neither XDG_CONFIG_HOME nor HOME is set; your choices will not be "
                     "kept\n");
    shell::ChoicesStore store;
    store.read = [path](std::string& text, std::string& problem) {
        if (path.empty()) return false;
        const shell::Settings s = load_settings(path, problem);
        text = shell::settings_text(s);
        return problem.empty();
    };
    store.write = [path](const std::string& text, std::string& problem) {
        if (path.empty()) return true;
        return save_settings(path, shell::read_settings_text(text).settings, problem);
    };
    return store;
}

}  // namespace desktop
