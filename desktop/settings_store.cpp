// The choices' store of both desktop systems: the same three calls, given
// by posix/ or windows/ (system.hpp), behind the keeper's store.
#include "desktop/desktop.hpp"
#include "desktop/system.hpp"

namespace desktop {

std::string printable_path(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

shell::ChoicesStore settings_file_store(const std::string& path) {
    shell::ChoicesStore store;
    // Without a path nothing is read, and nothing written (the edge said so
    // once).
    store.read = [path](std::string& text, std::string& problem) {
        problem.clear();
        return !path.empty() && read_settings_file(path, text, problem);
    };
    store.where = "settings file " + printable_path(path);
    store.write = [path](const std::string& text, std::string& problem) {
        return path.empty() || write_settings_file(path, text, problem);
    };
    store.exclusively = [path](const std::function<void()>& change) {
        with_settings_locked(path, change);
    };
    return store;
}

}  // namespace desktop
