// Drawing support for the asset tool: owned cairo objects, the palette, a
// seeded random source, shared shape helpers and the picture writers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace art {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfaceOwner = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextOwner = std::unique_ptr<cairo_t, ContextDeleter>;

// A picture being drawn: an ARGB surface and a context on it.
class Canvas {
public:
    Canvas(int width, int height);
    cairo_t* cr() const { return cr_.get(); }
    cairo_surface_t* surface() const { return surface_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // PNG keeps per-pixel alpha (sprites, the walk mask).
    void save_png(const std::string& path) const;
    // Opaque pictures go out as JPEG.
    void save_jpg(const std::string& path) const;

private:
    int width_;
    int height_;
    SurfaceOwner surface_;
    ContextOwner cr_;
};

struct Colour {
    double r, g, b;
};

constexpr Colour rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Colour mix(Colour a, Colour b, double t);
Colour lighter(Colour c, double t);  // towards white
Colour darker(Colour c, double t);   // towards black

void set_colour(cairo_t* cr, Colour c, double alpha = 1.0);

// One warm palette for every picture.
namespace palette {
constexpr Colour OUTLINE = rgb(62, 38, 40);
constexpr Colour CREAM = rgb(255, 244, 220);
constexpr Colour GOLD = rgb(250, 196, 70);
constexpr Colour GOLD_DEEP = rgb(206, 140, 40);
constexpr Colour SKIN = rgb(250, 212, 178);
constexpr Colour CHEEK = rgb(240, 130, 120);
constexpr Colour HAIR = rgb(150, 78, 44);
constexpr Colour DRESS = rgb(208, 58, 66);
constexpr Colour DRESS_DARK = rgb(150, 36, 52);
constexpr Colour APRON = rgb(255, 246, 230);
constexpr Colour BOOT = rgb(96, 56, 40);
constexpr Colour GRASS_LIGHT = rgb(170, 208, 104);
constexpr Colour GRASS = rgb(132, 184, 84);
constexpr Colour GRASS_DARK = rgb(92, 146, 66);
constexpr Colour MEADOW_SHADE = rgb(70, 112, 58);
constexpr Colour PATH = rgb(226, 196, 140);
constexpr Colour PINE = rgb(46, 100, 74);
constexpr Colour PINE_DARK = rgb(28, 66, 56);
constexpr Colour PINE_LIGHT = rgb(84, 140, 92);
constexpr Colour LEAF = rgb(96, 160, 76);
constexpr Colour TRUNK = rgb(120, 78, 52);
constexpr Colour WATER = rgb(92, 166, 198);
constexpr Colour WATER_LIGHT = rgb(170, 220, 232);
constexpr Colour WALL = rgb(246, 228, 190);
constexpr Colour TIMBER = rgb(132, 84, 56);
constexpr Colour ROOF = rgb(196, 86, 58);
constexpr Colour ROOF_DARK = rgb(150, 60, 44);
constexpr Colour WINDOW_LIT = rgb(255, 214, 120);
constexpr Colour STONE = rgb(196, 184, 170);
constexpr Colour WOOD = rgb(176, 124, 80);
constexpr Colour VELVET = rgb(170, 24, 44);
constexpr Colour VELVET_DARK = rgb(88, 8, 24);
constexpr Colour DUSK_TOP = rgb(44, 40, 78);
constexpr Colour DUSK_MID = rgb(108, 66, 110);
constexpr Colour DUSK_GLOW = rgb(246, 156, 112);
constexpr Colour FLOWER_RED = rgb(232, 74, 70);
constexpr Colour FLOWER_BLUE = rgb(110, 150, 240);
constexpr Colour FLOWER_YELLOW = rgb(255, 220, 80);
constexpr Colour FLOWER_WHITE = rgb(255, 250, 240);
constexpr Colour LANE_RED = rgb(238, 135, 131);
constexpr Colour LANE_RED_EDGE = rgb(242, 99, 94);
constexpr Colour LANE_GREEN = rgb(88, 221, 67);
constexpr Colour LANE_GREEN_EDGE = rgb(65, 200, 44);
constexpr Colour LANE_BLUE = rgb(75, 191, 255);
constexpr Colour LANE_BLUE_EDGE = rgb(51, 173, 241);
constexpr Colour HIT_BAR = rgb(211, 211, 211);
constexpr Colour METER = rgb(152, 28, 235);
constexpr Colour HINT = rgb(255, 215, 0);
constexpr Colour HINT_EDGE = rgb(255, 255, 0);
}  // namespace palette

// A small seeded generator, so every run draws the same scatter of grass,
// flowers and sparkles on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint32_t next();
    double uniform(double lo, double hi);  // [lo, hi)
    int below(int n);                      // 0 .. n-1

private:
    uint64_t state_;
};

constexpr double PI = 3.14159265358979323846;

// Paths (they only build the path; the caller fills or strokes).
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry);
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r);

// Fills the current path and strokes it with a soft dark outline.
void fill_outlined(cairo_t* cr, Colour fill, double line_width, Colour outline = palette::OUTLINE,
                   double alpha = 1.0);
// Fills the current path with a vertical light-to-dark shading.
void fill_shaded(cairo_t* cr, Colour base, double top, double bottom, double line_width);

// A round soft light: full colour at the centre fading to nothing at radius.
void glow(cairo_t* cr, double cx, double cy, double radius, Colour colour, double alpha);
// A four-pointed twinkle.
void sparkle(cairo_t* cr, double cx, double cy, double size, Colour colour, double alpha);
// An eighth note, head at (x, y).
void music_note(cairo_t* cr, double x, double y, double size, Colour colour, double alpha);
// A ground shadow under a standing thing.
void ground_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

// Text drawn as outlined paths in the rounded display face.
void outlined_text(cairo_t* cr, const std::string& text, double centre_x, double baseline,
                   double size, Colour fill, Colour outline, double outline_width);

}  // namespace art
