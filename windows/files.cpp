// Game files and the settings file with Windows' own calls: each file opened
// once and checked through its handle, the settings in %APPDATA%, written
// to a temporary file and moved over the old one.
#include <SDL.h>
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "desktop/desktop.hpp"
#include "desktop/settings_file.hpp"
#include "windows/windows.hpp"

namespace desktop {

namespace {

using windows::last_error_text;
using windows::widen;

// Closes its handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Opened for reading, shared with readers only: no one writes it while we
// read. Never a folder (that needs FILE_FLAG_BACKUP_SEMANTICS).
HANDLE open_for_reading(const std::string& path) {
    return CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A regular file on a disk (not a pipe or a device named like a file) and
// its size; false with the reason.
bool regular_file_size(HANDLE file, unsigned long long& size, std::string& reason) {
    if (GetFileType(file) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        reason = last_error_text();
        return false;
    }
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        reason = "not a regular file";
        return false;
    }
    size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

// The whole file into memory; false with the reason.
bool read_all(HANDLE file, char* to, unsigned long long size, std::string& reason) {
    while (size > 0) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        if (!ReadFile(file, to, want, &got, nullptr)) {
            reason = last_error_text();
            return false;
        }
        if (got == 0) {
            reason = "the file became shorter while it was read";
            return false;
        }
        to += got;
        size -= got;
    }
    return true;
}

// The memory stream frees the bytes it was made over when it closes.
int close_owned_memory(SDL_RWops* stream) {
    SDL_free(stream->hidden.mem.base);
    SDL_FreeRW(stream);
    return 0;
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw GameFileError("cannot load " + path + ": " + reason);
}

const char* const TEMPORARY_MARK = ".tmp-";

}  // namespace

base::RWopsPtr open_checked_file(const std::string& path) {
    Handle file(open_for_reading(path));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        std::string reason = last_error_text();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // Its folder there: one file gone from among the others.
            const std::size_t slash = path.find_last_of("/\\");
            const DWORD folder = slash == std::string::npos
                                     ? INVALID_FILE_ATTRIBUTES
                                     : GetFileAttributesW(widen(path.substr(0, slash)).c_str());
            if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY))
                reason +=
                    " (the other game files are there: the Zumbelo folder is damaged; unpack "
                    "the zip again)";
            else
                reason +=
                    " (the game reads its images, sounds and fonts folders from beside "
                    "zumbelo.exe: unpack the whole Zumbelo folder)";
        }
        refuse(path, reason);
    }
    unsigned long long size = 0;
    std::string reason;
    if (!regular_file_size(file.get(), size, reason)) refuse(path, reason);
    if (size > static_cast<unsigned long long>(base::MAX_GAME_FILE_BYTES))
        refuse(path, std::to_string(size) + " bytes, more than a game file can have (" +
                         std::to_string(base::MAX_GAME_FILE_BYTES) + ")");
    // Read whole through the checked handle: a file swapped in after the
    // check is never read.
    char* bytes = static_cast<char*>(SDL_malloc(size ? size : 1));
    if (!bytes) refuse(path, "out of memory");
    if (!read_all(file.get(), bytes, size, reason)) {
        SDL_free(bytes);
        refuse(path, reason);
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream) {
        SDL_free(bytes);
        refuse(path, SDL_GetError());
    }
    stream->close = close_owned_memory;
    return base::RWopsPtr(stream);
}

std::string settings_path() {
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (!appdata || !*appdata) return {};
    return windows::narrow(appdata) + "\\zumbelo\\settings.txt";
}

std::string no_settings_path_reason() {
    return "APPDATA is not set";
}

bool read_settings_file(const std::string& path, std::string& text, std::string& problem) {
    problem.clear();
    if (path.empty()) return false;
    Handle file(open_for_reading(path));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
        problem = "cannot read the settings file " + path + ": " + last_error_text();
        return false;
    }
    unsigned long long size = 0;
    std::string reason;
    if (!regular_file_size(file.get(), size, reason)) {
        problem = "cannot read the settings file " + path + ": " + reason;
        return false;
    }
    if (size > shell::MAX_SETTINGS_TEXT) {
        problem = "the settings file " + path + " is too long to be ours (" + std::to_string(size) +
                  " bytes)";
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    if (!read_all(file.get(), text.data(), size, reason)) {
        problem = "cannot read the settings file " + path + ": " + reason;
        return false;
    }
    return true;
}

bool write_settings_file(const std::string& path, const std::string& text, std::string& problem) {
    if (path.empty()) {
        problem = "no place for the settings file";
        return false;
    }
    const std::string folder = path.substr(0, path.rfind('\\'));
    if (!CreateDirectoryW(widen(folder).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        problem = "cannot make the folder " + folder + ": " + last_error_text();
        return false;
    }
    // One temporary name per process, so two instances never share one.
    const std::string temporary = path + TEMPORARY_MARK + std::to_string(GetCurrentProcessId());
    const std::wstring wide_temporary = widen(temporary);
    bool written = false;
    {
        Handle file(CreateFileW(wide_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            problem = "cannot write " + temporary + ": " + last_error_text();
            return false;
        }
        DWORD put = 0;
        written =
            WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &put, nullptr) &&
            put == text.size() && FlushFileBuffers(file.get());
        if (!written) problem = "cannot write " + temporary + ": " + last_error_text();
    }
    if (written && !MoveFileExW(wide_temporary.c_str(), widen(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        problem = "cannot replace " + path + ": " + last_error_text();
        written = false;
    }
    if (!written) DeleteFileW(wide_temporary.c_str());
    return written;
}

shell::ChoicesStore settings_file_store(const std::string& path) {
    shell::ChoicesStore store;
    // The text as it is: the keeper judges it and names the file.
    store.read = [path](std::string& text, std::string& problem) {
        return read_settings_file(path, text, problem);
    };
    store.where = "settings file " + path;
    store.write = [path](const std::string& text, std::string& problem) {
        return path.empty() || write_settings_file(path, text, problem);
    };
    // Held from a change's read to its move by every instance of the game: a
    // lock on a file of its own beside the settings, which each save
    // replaces. Best effort: without the lock the change is still made.
    store.exclusively = [path](const std::function<void()>& change) {
        Handle lock(path.empty()
                        ? INVALID_HANDLE_VALUE
                        : CreateFileW(widen(path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        OVERLAPPED whole{};
        const bool held =
            lock.valid() && LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
        change();
        if (held) UnlockFileEx(lock.get(), 0, 1, 0, &whole);
    };
    return store;
}

void remove_stale_temporaries(const std::string& path) {
    if (path.empty()) return;
    // A save killed halfway leaves its temporary beside the file.
    const std::wstring pattern = widen(path + TEMPORARY_MARK) + L"*";
    const std::string folder = path.substr(0, path.rfind('\\') + 1);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now_time{};
    GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const unsigned long long stale = STALE_TEMPORARY * 10000000ULL;  // 100 ns ticks
    do {
        const bool regular =
            !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        if (regular && ticks(now_time) - ticks(found.ftLastWriteTime) > stale)
            DeleteFileW((widen(folder) + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace desktop
