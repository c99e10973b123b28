// Types and helpers shared by every subsystem: window size, points, colours,
// owned SDL surfaces and the errors that end the program cleanly.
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

// A game file (picture, sound, font) that cannot be opened, is not a plain
// file of a sensible size, or cannot be decoded; at start-up, at a game's
// start or at a wave alike. The message names the file and the reason.
struct GameFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The media layer, the window or a device cannot be had at start-up.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The frame cannot be shown in the window.
struct PresentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
