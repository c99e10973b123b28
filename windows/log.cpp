// The program's error output kept in zumbelo.log: a Windows program without
// a console has nowhere to show what it says while it plays on ("your
// choices will not be kept", "no audio device"), so stderr is made the
// writing end of a pipe whose lines a thread of ours appends to the log.
#include <SDL.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "windows/windows.hpp"

namespace windows {

namespace {

// What a log past LOG_LIMIT keeps of its newest lines.
constexpr unsigned long LOG_KEPT = LOG_LIMIT / 2;  // bytes

// The folders the log may go in, best first: the game's own, beside the
// .exe (unpacked where the player may write, as a rule), the temporary one.
std::vector<std::string> log_folders() {
    std::vector<std::string> folders;
    const std::string own = own_folder();
    if (!own.empty() && make_folders(own).empty()) folders.push_back(own);
    if (char* base = SDL_GetBasePath()) {
        folders.push_back(base);
        SDL_free(base);
    }
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n > 0 && n <= MAX_PATH) folders.push_back(narrow(std::wstring(temp, n)));
    for (std::string& folder : folders)
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
    return folders;
}

// The line as the log holds it: the local time first.
std::string stamped(const std::string& line) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    return stamp + line + "\r\n";
}

bool write_all(HANDLE file, const std::string& bytes) {
    DWORD put = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
           put == bytes.size();
}

// Cuts an open log down to its newest lines, within LOG_KEPT bytes.
void cut(HANDLE file, unsigned long long size) {
    std::string kept(LOG_KEPT, '\0');
    LARGE_INTEGER from{};
    from.QuadPart = static_cast<LONGLONG>(size - LOG_KEPT);
    DWORD got = 0;
    if (!SetFilePointerEx(file, from, nullptr, FILE_BEGIN) ||
        !ReadFile(file, kept.data(), LOG_KEPT, &got, nullptr))
        return;
    kept.resize(got);
    // From the first whole line on.
    const std::size_t newline = kept.find('\n');
    kept.erase(0, newline == std::string::npos ? kept.size() : newline + 1);
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && write_all(file, kept))
        SetEndOfFile(file);
}

// Appends one stamped line to the log at path, cut first when it has grown
// past LOG_LIMIT; false when the file cannot be opened or written. Held
// against another instance of the game writing at the same moment.
bool append(const std::string& path, const std::string& line) {
    Handle file(CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
    OVERLAPPED whole{};
    const bool held =
        LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > static_cast<LONGLONG>(LOG_LIMIT))
        cut(file.get(), static_cast<unsigned long long>(size.QuadPart));
    LARGE_INTEGER end{};
    const bool written =
        SetFilePointerEx(file.get(), end, nullptr, FILE_END) && write_all(file.get(), line);
    if (held) UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &whole);
    return written;
}

}  // namespace

MessageLog::MessageLog() {
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return;  // no log; the game plays on
    std::fflush(stderr);
    // A program without a console may start with no error output at all:
    // stderr then needs a descriptor to be pointed elsewhere.
    if (_fileno(stderr) < 0) std::freopen("NUL", "w", stderr);
    const int err = _fileno(stderr);
    const int pipe = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_WRONLY | _O_BINARY);
    if (err < 0 || pipe < 0) {
        if (pipe >= 0)
            _close(pipe);
        else
            CloseHandle(write_end);
        CloseHandle(read_end);
        return;
    }
    given_ = _dup(err);  // -1 when there was no error output to keep
    _dup2(pipe, err);
    _close(pipe);  // stderr's descriptor holds the pipe's only writing end now
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    reader_ = std::thread([this, read_end] { copy_lines(read_end); });
}

MessageLog::~MessageLog() {
    if (!reader_.joinable()) return;
    std::fflush(stderr);
    // The pipe's writing end closed: the thread writes what is left and ends.
    const int err = _fileno(stderr);
    const int back = given_ >= 0 ? given_ : _open("NUL", _O_WRONLY);
    if (back >= 0)
        _dup2(back, err);
    else
        _close(err);
    reader_.join();
    if (back >= 0) _close(back);
}

void MessageLog::copy_lines(HANDLE from) {
    Handle pipe(from);
    std::string pending;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(pipe.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (given_ >= 0) _write(given_, buffer, got);
        pending.append(buffer, got);
        for (std::size_t newline; (newline = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, newline);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending.erase(0, newline + 1);
            write(line);
        }
    }
    if (!pending.empty()) write(pending);
}

void MessageLog::write(const std::string& line) {
    const std::string text = stamped(line);
    if (!path_.empty() && append(path_, text)) return;
    // The first line, or the log went away: the first folder that takes it.
    path_.clear();
    for (const std::string& folder : log_folders()) {
        if (append(folder + "\\zumbelo.log", text)) {
            path_ = folder + "\\zumbelo.log";
            return;
        }
    }
}

}  // namespace windows
