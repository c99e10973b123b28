// Game files and the settings file with Windows' own calls: each file opened
// once and checked through its handle, the settings in %APPDATA%, written
// to a temporary file and moved over the old one.
#include <SDL.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "desktop/system.hpp"
#include "windows/windows.hpp"

namespace desktop {

namespace {

using windows::Handle;
using windows::last_error_text;
using windows::widen;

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
    const std::string folder = windows::own_folder();
    return folder.empty() ? "" : folder + "\\settings.txt";
}

std::string no_settings_path_reason() {
    return "APPDATA is not set";
}

bool read_settings_file(const std::string& path, std::string& text, std::string& problem) {
    text.clear();
    problem.clear();
    Handle file(open_for_reading(path));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
        const DWORD attributes = GetFileAttributesW(widen(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            problem = "a folder, not a file";
        else
            problem = windows::error_text(error);
        return false;
    }
    unsigned long long size = 0;
    if (!regular_file_size(file.get(), size, problem)) return false;
    // One byte past the limit is enough for the keeper to know it too long.
    const unsigned long long wanted =
        std::min<unsigned long long>(size, shell::MAX_SETTINGS_TEXT + 1);
    text.assign(static_cast<std::size_t>(wanted), '\0');
    if (!read_all(file.get(), text.data(), wanted, problem)) {
        text.clear();
        return false;
    }
    return true;
}

// The store's write (see system.hpp); the problem is a bare reason.
bool write_settings_file(const std::string& path, const std::string& text, std::string& problem) {
    problem.clear();
    const std::string folder = path.substr(0, path.find_last_of("\\/"));
    problem = windows::make_folders(folder);
    if (!problem.empty()) return false;
    // One temporary name per process, so two instances never share one.
    const std::string temporary = path + TEMPORARY_MARK + std::to_string(GetCurrentProcessId());
    const std::wstring wide_temporary = widen(temporary);
    bool written = false;
    {
        Handle file(CreateFileW(wide_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            problem = "cannot create a temporary file: " + last_error_text();
            return false;
        }
        DWORD put = 0;
        // On disk before it takes the file's place.
        written =
            WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &put, nullptr) &&
            put == text.size() && FlushFileBuffers(file.get());
        if (!written) problem = "cannot write: " + last_error_text();
    }
    if (written && !MoveFileExW(wide_temporary.c_str(), widen(path).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        problem = "cannot replace the file: " + last_error_text();
        written = false;
    }
    if (!written) DeleteFileW(wide_temporary.c_str());
    return written;
}

namespace {

// Whether name is one write_settings_file gives a temporary file beside
// the settings file named file: its name, the mark and a process number.
bool is_temporary_name(const std::wstring& name, const std::wstring& file) {
    const std::wstring prefix = file + widen(TEMPORARY_MARK);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

// A lock on a file of its own beside the settings, which each save
// replaces.
void with_settings_locked(const std::string& path, const std::function<void()>& change) {
    const std::string folder = path.substr(0, path.find_last_of("\\/"));
    Handle lock(path.empty() || !windows::make_folders(folder).empty()
                    ? INVALID_HANDLE_VALUE
                    : CreateFileW(widen(path + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    OVERLAPPED whole{};
    const bool held =
        lock.valid() && LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
    change();
    if (held) UnlockFileEx(lock.get(), 0, 1, 0, &whole);
}

void remove_stale_temporaries(const std::string& path) {
    if (path.empty()) return;
    const std::size_t slash = path.find_last_of("\\/");
    const std::wstring folder = widen(path.substr(0, slash + 1));
    const std::wstring file = widen(path.substr(slash + 1));
    const std::wstring pattern = widen(path + TEMPORARY_MARK) + L"*";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;  // none, or no folder yet
    FILETIME now_time{};
    GetSystemTimeAsFileTime(&now_time);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const unsigned long long stale = STALE_TEMPORARY * 10000000ULL;  // 100 ns ticks
    std::vector<std::wstring> gone;
    do {
        // A link (a reparse point) is never followed nor removed.
        const bool regular =
            !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        if (regular && is_temporary_name(found.cFileName, file) &&
            ticks(now_time) - ticks(found.ftLastWriteTime) >= stale)
            gone.push_back(folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : gone) DeleteFileW(name.c_str());
}

}  // namespace desktop
