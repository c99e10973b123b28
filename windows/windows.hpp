// The Windows edge: what the desktop asks of the system (desktop/system.hpp)
// in Windows' own calls, and the program's entry. Paths are UTF-8 inside
// the game and wide (UTF-16) at every call into Windows, so a folder named
// with spaces or non-ASCII letters works.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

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

// The program's error output kept where a player can find it, for as long
// as this lives (the whole of main): every line written to stderr, the
// game's own "zumbelo: ..." and its libraries' alike, is appended with the
// local time to zumbelo.log in own_folder(), or, when that folder is not
// there or cannot be made or written, beside the .exe or else in %TEMP%.
// A log past LOG_LIMIT keeps only its newest lines. The lines still go to
// the error output the program was given, when it has one (started from a
// console). Nothing is written, and no folder made, until a line comes.
constexpr unsigned long LOG_LIMIT = 64 * 1024;  // bytes
class MessageLog {
public:
    MessageLog();
    // Every line written so far is in the log; stderr is back where it was.
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

private:
    void copy_lines(HANDLE from);  // the reading thread: each line to the log
    void write(const std::string& line);

    int given_ = -1;    // a copy of the error output the program was given
    std::string path_;  // the log once a line found a place for it
    std::thread reader_;
};

}  // namespace windows
