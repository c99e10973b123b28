/*
 * Runs the desktop game until quit; a failure exits with 1.
 */
#include "desktop/desktop.hpp"

int main(int, char**) {
    // Comes before run_program opens any file.
    desktop::guard_standard_descriptors();
    return desktop::run_program();
}
