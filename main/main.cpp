/*
 * Runs the game without a frame limit; its status becomes the exit status.
 */
#include "main/shell.hpp"

int main(int, char**) {
    return shell::run_program();
}
