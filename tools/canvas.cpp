/*
 * Turns drawing commands into image files, wrapping cairo for drawing and libpng and SDL_image for
 * output. A Canvas owns the surface and the context that the free helpers paint through, and the
 * save methods then flush that surface and encode its pixels, throwing std::runtime_error on
 * failure. The helpers share the context's state, above all its current path: the path builders
 * add to it, while the fill helpers use it up, so a path must be built first and built again for a
 * second use. Rng stands apart and yields a repeatable number sequence from its seed.
 */
#include "tools/canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

constexpr int JPEG_QUALITY = 90;
constexpr const char* DISPLAY_FACE = "Comfortaa";

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

// The context draws on the surface, so surface_ has to be initialised before cr_, which the order
// of the members in the class ensures. Members are destroyed in reverse, so the context goes
// first.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_.get())) {
    // One check covers both objects: cairo_create on a failed surface returns a context that
    // carries the error, not null.
    if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a drawing surface");
    cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_ROUND);
}

namespace {

// cairo hands over the encoded PNG in pieces, so each call appends to the vector that save_png
// passes through the void pointer.
cairo_status_t append_bytes(void* to, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(to);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Read position in a PNG held in memory. It only borrows the bytes, so the vector must outlive the
// reading.
struct PngReader {
    const std::vector<unsigned char>& bytes;
    std::size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in write_up_filtered. Reading exactly
    // up to the end is allowed.
    if (reader->at + length > reader->bytes.size()) png_error(png, "PNG data ends early");
    std::copy_n(reader->bytes.begin() + reader->at, length, out);
    reader->at += length;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Writes cairo's PNG `bytes` again with the same pixels and colour type and
// no row filter. Undoing the filters libpng picks for cairo (Paeth, Sub,
// Up, by row) takes the game about as long as inflating the rows when it
// loads the pictures at start-up; unfiltered, these pictures of large even
// areas also compress a little better.
void write_up_filtered(const std::vector<unsigned char>& bytes, const std::string& path) {
    png_structp in = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop in_info = in ? png_create_info_struct(in) : nullptr;
    png_structp out = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop out_info = out ? png_create_info_struct(out) : nullptr;
    // The file is opened before any decoding, so an error later on leaves an existing file at this
    // path already truncated.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    // Both vectors are declared before the setjmp calls, so they outlive a jump out of libpng and
    // are freed normally when the function ends.
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    // Volatile because it changes after setjmp; a plain local could have an indeterminate value
    // after a longjmp.
    volatile bool written = false;
    // Each libpng struct has its own jump target, for reading and for writing. An error in either
    // makes its setjmp return non-zero, which skips the block and goes on to the clean-up with
    // written still false.
    if (in_info && out_info && file && setjmp(png_jmpbuf(in)) == 0 &&
        setjmp(png_jmpbuf(out)) == 0) {
        PngReader reader{bytes};
        png_set_read_fn(in, &reader, read_bytes);
        png_read_info(in, in_info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(in, in_info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
        const std::size_t row_bytes = png_get_rowbytes(in, in_info);
        pixels.resize(row_bytes * h);
        // The row pointers point into pixels, so that vector must not be resized from here on.
        for (png_uint_32 y = 0; y < h; ++y) rows.push_back(&pixels[y * row_bytes]);
        png_read_image(in, rows.data());
        png_read_end(in, nullptr);
        png_init_io(out, file.get());
        png_set_IHDR(out, out_info, w, h, depth, colour, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(out, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(out, out_info);
        png_write_image(out, rows.data());
        png_write_end(out, nullptr);
        written = true;
    }
    png_destroy_read_struct(&in, &in_info, nullptr);
    png_destroy_write_struct(&out, &out_info);
    // If the file could not be opened, written is false and the test stops before fflush sees a
    // null pointer. The flush brings out errors, such as a full disk, that buffered writes have
    // not yet reported.
    if (!written || std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void Canvas::save_png(const std::string& path) const {
    cairo_surface_flush(surface_.get());
    std::vector<unsigned char> bytes;
    if (cairo_surface_write_to_png_stream(surface_.get(), append_bytes, &bytes) !=
        CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
    write_up_filtered(bytes, path);
}

void Canvas::save_jpg(const std::string& path) const {
    // Direct access to the pixels needs a flush first, so that pending drawing has reached memory.
    cairo_surface_flush(surface_.get());
    // cairo's ARGB32 is a native-endian word with alpha on top, the same
    // layout as SDL's ARGB8888; the pictures saved this way are opaque.
    std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> view(SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface_.get()), width_, height_, 32,
        cairo_image_surface_get_stride(surface_.get()), SDL_PIXELFORMAT_ARGB8888));
    // The SDL surface borrows cairo's pixels, so freeing it releases only SDL's own record and the
    // canvas stays usable.
    if (!view || IMG_SaveJPG(view.get(), path.c_str(), JPEG_QUALITY) != 0)
        throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
}

// Blends each channel linearly: t = 0 gives a, t = 1 gives b. t is not clamped, so values outside
// 0..1 overshoot the two colours.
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
    // Dividing by 2^32 keeps the fraction below 1, as the largest draw is 2^32 - 1.
    return lo + (hi - lo) * (next() / 4294967296.0);
}

// n must be at least 1, since zero would make the remainder undefined.
int Rng::below(int n) {
    return static_cast<int>(next() % static_cast<uint32_t>(n));
}

// The unit circle is stretched by the scale, so neither radius may be zero, which would put the
// context into an error state. Restoring keeps the path but drops the scale, so a later stroke has
// an even width.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so corners cannot overlap: a 40 by 10 box with r
    // = 8 gets r = 5 and fully round ends.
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
    // Preserving the path lets the stroke reuse it; the stroke then clears it.
    cairo_fill_preserve(cr);
    set_colour(cr, outline, 0.85 * alpha);
    cairo_set_line_width(cr, line_width);
    cairo_stroke(cr);
}

void fill_shaded(cairo_t* cr, Colour base, double top, double bottom, double line_width) {
    // top and bottom are y positions in the caller's coordinates, and the pure base colour lies
    // 55% of the way down: for 41 and 62 that is y = 52.55.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, bottom);
    Colour light = lighter(base, 0.25);
    Colour dark = darker(base, 0.18);
    cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    // The context holds its own reference to the pattern, so ours can be dropped before the fill.
    cairo_pattern_destroy(shade);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.85);
    cairo_set_line_width(cr, line_width);
    cairo_stroke(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Colour colour, double alpha) {
    cairo_pattern_t* light = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(light, 0, colour.r, colour.g, colour.b, alpha);
    // Falls off faster than a straight ramp, with 45% of alpha left at 40% of the radius instead
    // of 60%.
    cairo_pattern_add_color_stop_rgba(light, 0.4, colour.r, colour.g, colour.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(light, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double size, Colour colour, double alpha) {
    // The glow goes first, both to lie under the star and because its fill clears the current
    // path.
    glow(cr, cx, cy, size * 1.4, colour, alpha * 0.5);
    // The control points sit close to the centre and pull the sides inwards: size 10 gives a waist
    // of 2.2, leaving four thin points.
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
    // Head, stem and flag are one path and filled once, so a translucent colour is not laid on
    // twice where they overlap.
    cairo_fill_preserve(cr);
    set_colour(cr, palette::OUTLINE, 0.6 * alpha);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ground_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling the context turns the round gradient into an elliptical one that still fades to
    // nothing exactly at the edge.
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
    // Centres by the advance width, which includes the spacing around the letters, rather than by
    // the inked shape.
    cairo_move_to(cr, centre_x - extents.x_advance / 2, baseline);
    cairo_text_path(cr, text.c_str());
    set_colour(cr, outline);
    cairo_set_line_width(cr, outline_width);
    // The outline is stroked before the fill, which then covers its inner half: a width of 4 shows
    // as about 2 outside the letters.
    cairo_stroke_preserve(cr);
    set_colour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
