// The Windows program's entry point: SDL2main's WinMain calls this main, so
// there is no console window.
#include <SDL.h>

#include <exception>

#include "desktop/desktop.hpp"
#include "windows/windows.hpp"

int main(int, char**) {
    try {
        windows::work_beside_program();
    } catch (const std::exception& error) {
        windows::show_failure(error.what());
        return 1;
    }
    return desktop::run_program(0, nullptr, windows::show_failure);
}
