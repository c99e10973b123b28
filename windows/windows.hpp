// The Windows edge: what the desktop's shared SDL part (desktop/desktop.hpp)
// asks of the system, in Windows' own calls. Paths are UTF-8 inside the game
// and wide (UTF-16) at every call into Windows, so a folder named with
// spaces or non-ASCII letters works.
#pragma once

#include <string>

namespace windows {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// The last Windows error as one line.
std::string last_error_text();

// Makes the folder the .exe lies in the working folder, where the game
// finds its images/, sounds/ and fonts/ whatever folder it was started
// from. Throws StartupError.
void work_beside_program();

// The line of a failure that ends the game, in a message box titled
// "Zumbelo": a Windows player has no terminal.
void show_failure(const std::string& line);

}  // namespace windows
