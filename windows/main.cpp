// The Windows program's entry point: SDL2main's WinMain calls this main, so
// there is no console window.
#include <SDL.h>

#include <cstdio>
#include <exception>

#include "desktop/desktop.hpp"
#include "windows/windows.hpp"

int main(int, char**) {
    // First, so that everything said from here on can be found afterwards.
    const windows::MessageLog log;
    try {
        windows::work_beside_program();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zumbelo: %s\n", error.what());
        windows::show_failure(error.what());
        return 1;
    }
    return desktop::run_program(0, nullptr, windows::show_failure);
}
