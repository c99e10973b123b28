// Types and helpers shared by every subsystem: window size, points, colours,
// owned SDL surfaces and the start-up error that ends the program cleanly.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

constexpr int WIDTH = 1000;  // window size in pixels
constexpr int HEIGHT = 800;

// A position in window pixels; fractional, y grows downwards.
struct Point {
    double x = 0;
    double y = 0;
};

struct Rgb {
    Uint8 r, g, b;
};

struct Rgba {
    Uint8 r, g, b, a;
};

inline bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator==(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
// Decoded pictures shared by every animation that shows them.
using Picture = std::shared_ptr<SDL_Surface>;

// Thrown when a file or a device the game needs cannot be had; main() prints
// its message as one line on stderr and exits with status 1.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
