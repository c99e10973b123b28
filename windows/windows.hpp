// The Windows edge: what the desktop asks of the system (desktop/system.hpp)
// in Windows' own calls, and the program's entry. Paths are UTF-8 inside
// the game and wide (UTF-16) at every call into Windows, so a folder named
// with spaces or non-ASCII letters works.
#pragma once

#include <windows.h>

#include <string>

namespace windows {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// A Windows error as one line; the last one.
std::string error_text(DWORD code);
std::string last_error_text();

// Closes its handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// %APPDATA%\zumbelo, the game's folder for the player's choices and its
// log; empty when APPDATA is not set.
std::string own_folder();

// Makes folder and its missing parents (each inheriting its parent's
// permissions). Returns "" or why it could not.
std::string make_folders(const std::string& folder);

// Makes the folder the .exe lies in the working folder, where the game
// finds its images/, sounds/ and fonts/ whatever folder it was started
// from. Throws StartupError.
void work_beside_program();

// The line of a failure that ends the game, in a message box titled
// "Zumbelo": a Windows player has no terminal.
void show_failure(const std::string& line);

}  // namespace windows
