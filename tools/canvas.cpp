#include "tools/canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

namespace {

constexpr int JPEG_QUALITY = 90;
constexpr const char* DISPLAY_FACE = "Comfortaa";

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_.get())) {
    if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a drawing surface");
    cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_ROUND);
}

void Canvas::save_png(const std::string& path) const {
    cairo_surface_flush(surface_.get());
    if (cairo_surface_write_to_png(surface_.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

void Canvas::save_jpg(const std::string& path) const {
    cairo_surface_flush(surface_.get());
    // cairo's ARGB32 is a native-endian word with alpha on top, the same
    // layout as SDL's ARGB8888; the pictures saved this way are opaque.
    std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> view(SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface_.get()), width_, height_, 32,
        cairo_image_surface_get_stride(surface_.get()), SDL_PIXELFORMAT_ARGB8888));
    if (!view || IMG_SaveJPG(view.get(), path.c_str(), JPEG_QUALITY) != 0)
        throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour lighter(Colour c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Colour darker(Colour c, double t) {
    return mix(c, {0, 0, 0}, t);
}

void set_colour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

uint32_t Rng::next() {
    // splitmix64: small, fast and the same everywhere.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * (next() / 4294967296.0);
}

int Rng::below(int n) {
    return static_cast<int>(next() % static_cast<uint32_t>(n));
}

void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void fill_outlined(cairo_t* cr, Colour fill, double line_width, Colour outline, double alpha) {
    set_colour(cr, fill, alpha);
    cairo_fill_preserve(cr);
    set_colour(cr, outline, 0.85 * alpha);
    cairo_set_line_width(cr, line_width);
    cairo_stroke(cr);
}

void fill_shaded(cairo_t* cr, Colour base, double top, double bottom, double line_width) {
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, bottom);
    Colour light = lighter(base, 0.25);
    Colour dark = darker(base, 0.18);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.85);
    cairo_set_line_width(cr, line_width);
    cairo_stroke(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Colour colour, double alpha) {
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(light, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(light, 0.4, colour.r, colour.g, colour.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(light, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double size, Colour colour, double alpha) {
    glow(cr, cx, cy, size * 1.4, colour, alpha * 0.5);
    double waist = size * 0.22;
    cairo_move_to(cr, cx, cy - size);
    cairo_curve_to(cr, cx + waist * 0.3, cy - waist, cx + waist, cy - waist * 0.3, cx + size, cy);
    cairo_curve_to(cr, cx + waist, cy + waist * 0.3, cx + waist * 0.3, cy + waist, cx, cy + size);
    cairo_curve_to(cr, cx - waist * 0.3, cy + waist, cx - waist, cy + waist * 0.3, cx - size, cy);
    cairo_curve_to(cr, cx - waist, cy - waist * 0.3, cx - waist * 0.3, cy - waist, cx, cy - size);
    cairo_close_path(cr);
    set_colour(cr, lighter(colour, 0.6), alpha);
    cairo_fill(cr);
}

void music_note(cairo_t* cr, double x, double y, double size, Colour colour, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 10.0, size / 10.0);
    // Head, stem and flag in a 10-unit box.
    cairo_save(cr);
    cairo_rotate(cr, -0.4);
    ellipse_path(cr, 0, 0, 3.4, 2.4);
    cairo_restore(cr);
    cairo_rectangle(cr, 2.2, -11, 1.3, 11);
    cairo_move_to(cr, 3.5, -11);
    cairo_curve_to(cr, 5, -8, 8, -7.5, 6.5, -3.5);
    cairo_curve_to(cr, 6.8, -6.5, 5, -7.2, 3.5, -7.5);
    cairo_close_path(cr);
    set_colour(cr, colour, alpha);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.6 * alpha);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ground_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.1, 0.08, 0.06, alpha);
    cairo_pattern_add_color_stop_rgba(shade, 0.7, 0.1, 0.08, 0.06, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.1, 0.08, 0.06, 0);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void outlined_text(cairo_t* cr, const std::string& text, double centre_x, double baseline,
                   double size, Colour fill, Colour outline, double outline_width) {
    cairo_save(cr);
    cairo_select_font_face(cr, DISPLAY_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, centre_x - extents.x_advance / 2, baseline);
    cairo_text_path(cr, text.c_str());
    set_colour(cr, outline);
    cairo_set_line_width(cr, outline_width);
    cairo_stroke_preserve(cr);
    set_colour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
