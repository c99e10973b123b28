// Text between UTF-8 and Windows' UTF-16, the working folder, the message box.
#include <SDL.h>
#include <windows.h>

#include <memory>

#include "base/common.hpp"
#include "shell/shell.hpp"
#include "windows/windows.hpp"

namespace windows {

// Converts in two passes: the first call, given no buffer, only counts the UTF-16 units, and the
// second fills a string of that size. With the length passed explicitly no terminator is counted,
// so the two bytes of "é" give n = 1.
std::wstring widen(const std::string& text) {
    // The conversion call treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

std::string error_text(DWORD code) {
    wchar_t* message = nullptr;
    // The system allocates the buffer and stores its address in message, hence the cast. Inserts
    // are ignored because no arguments are passed for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = n ? narrow(std::wstring(message, n)) : "";
    if (message) LocalFree(message);
    // Windows ends its messages with a full stop and a line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    // A code the system has no text for still gives a usable line: 99999 becomes "Windows error
    // 99999".
    return text.empty() ? "Windows error " + std::to_string(code) : text;
}

std::string last_error_text() {
    return error_text(GetLastError());
}

// Only builds the path; log_folders() passes it to make_folders() before using it.
std::string own_folder() {
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (!appdata || !*appdata) return {};
    std::string folder = narrow(appdata);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder + "\\zumbelo";
}

namespace {

// False both for a missing path and for a file of that name.
bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Works from the top down by recursion: for C:\a\b it settles C:\a first, and an ancestor that
// already exists ends the climb.
std::string make_folders(const std::string& folder) {
    if (folder.empty() || is_folder(folder)) return "";
    const std::size_t slash = folder.find_last_of("\\/");
    // Down to the drive or the share, which are there or not.
    if (slash != std::string::npos && slash > 0) {
        const std::string problem = make_folders(folder.substr(0, slash));
        if (!problem.empty()) return problem;
    }
    if (!CreateDirectoryW(widen(folder).c_str(), nullptr)) {
        // Read at once, because is_folder() below calls Windows again and may overwrite it.
        const DWORD error = GetLastError();
        if (is_folder(folder)) return "";  // another instance made it meanwhile
        if (error == ERROR_ALREADY_EXISTS) return folder + " is not a folder";
        return "cannot make the folder " + folder + ": " + error_text(error);
    }
    return "";
}

void work_beside_program() {
    // SDL's base path is the .exe's folder in UTF-8, ending in a backslash.
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base) throw StartupError(std::string("cannot find the game's folder: ") + SDL_GetError());
    if (!SetCurrentDirectoryW(widen(base.get()).c_str()))
        throw StartupError("cannot work in the game's folder " + std::string(base.get()) + ": " +
                           last_error_text());
}

// Needs no window and no prior SDL_Init, so main can call it before the game has started; it
// returns once the player closes the box.
void show_failure(const std::string& line) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, shell::TITLE, line.c_str(), nullptr);
}

}  // namespace windows
