// The application icon, drawn in a 256-unit square and scaled to each size.
#include "tools/icons.hpp"

#include <cairo-svg.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/canvas.hpp"

namespace art {

namespace {

constexpr double UNITS = 256;  // the drawing's own square
constexpr Colour FUR = rgb(88, 158, 236);
constexpr Colour FUR_DARK = rgb(52, 108, 196);
constexpr Colour WING = rgb(214, 236, 255);
constexpr Colour EYE_DARK = rgb(40, 28, 44);

// Outlines at least `min_pixels` wide whatever the size, in drawing units.
double outline(double size, double units, double min_pixels) {
    // The minimum wins on small icons: at size 16, 7 units would be under half a pixel, so 1.0
    // pixel becomes 1 * 256 / 16 = 16 units. At size 128 the minimum of 1.2 pixels is 2.4 units,
    // and the 7 units stand. The size must be above zero.
    return std::max(units, min_pixels * UNITS / size);
}

// Moves the origin to the wing's centre before turning, so the ellipse rotates about itself and
// not about the icon's corner. The restore keeps the turn from reaching the parts drawn later.
void draw_wing(cairo_t* cr, double cx, double cy, double angle, double line) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    ellipse_path(cr, 0, 0, 46, 26);
    fill_outlined(cr, WING, line, palette::OUTLINE, 0.95);
    cairo_restore(cr);
}

// The side is -1 or 1 and mirrors the feeler about the middle at x = 128: the ball lands at x 56
// or 200. Below 48 pixels the ball grows from 15 to 20 units so that it still shows.
void draw_antenna(cairo_t* cr, double side, double line, bool detailed) {
    cairo_move_to(cr, 128 + side * 30, 74);
    cairo_curve_to(cr, 128 + side * 40, 44, 128 + side * 58, 30, 128 + side * 70, 26);
    set_colour(cr, palette::OUTLINE);
    cairo_set_line_width(cr, line * 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, 128 + side * 72, 24, detailed ? 15 : 20, 0, 2 * PI);
    fill_outlined(cr, palette::GOLD, line);
}

void draw_eye(cairo_t* cr, double cx, double line, bool detailed, bool tiny) {
    const double cy = 132;
    ellipse_path(cr, cx, cy, 30, 34);
    // An outlined eye blurs into its pupil at a few pixels across.
    if (tiny) {
        set_colour(cr, palette::CREAM);
        cairo_fill(cr);
    } else {
        fill_outlined(cr, palette::CREAM, line);
    }
    // The pupil is shifted the same way in both eyes, not mirrored, so that both look in one
    // direction.
    ellipse_path(cr, cx + 4, cy + 6, 18, 22);
    set_colour(cr, EYE_DARK);
    cairo_fill(cr);
    cairo_arc(cr, cx + 10, cy - 4, detailed ? 7 : 8, 0, 2 * PI);
    set_colour(cr, palette::CREAM);
    cairo_fill(cr);
}

}  // namespace

void draw_icon(cairo_t* cr, double size) {
    // Sizes 16, 22 and 24 are tiny, 32 is neither tiny nor detailed, and 48 upwards is detailed.
    const bool detailed = size >= 48;
    const bool tiny = size < 32;
    const double line = outline(size, 7, tiny ? 1.0 : 1.2);
    cairo_save(cr);
    // From here on coordinates and line widths are in the 256-unit square, which is why outline()
    // turns its pixel minimum back into units.
    cairo_scale(cr, size / UNITS, size / UNITS);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // Wings behind the round body, raised as in flight.
    draw_wing(cr, 52, 108, -0.6, line);
    draw_wing(cr, 204, 108, 0.6, line);
    draw_antenna(cr, -1, line, detailed);
    draw_antenna(cr, 1, line, detailed);

    // The fluffy round body fills most of the square.
    cairo_arc(cr, 128, 150, 92, 0, 2 * PI);
    fill_shaded(cr, FUR, 60, 240, line);
    if (detailed) {
        // A lighter tuft on top and a darker belly line give it volume.
        ellipse_path(cr, 128, 84, 34, 14);
        set_colour(cr, lighter(FUR, 0.45), 0.8);
        cairo_fill(cr);
        // Angles grow clockwise on the screen because y points down, so this quarter circle runs
        // along the bottom of the body.
        cairo_arc(cr, 128, 150, 80, 0.25 * PI, 0.75 * PI);
        set_colour(cr, FUR_DARK, 0.6);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }

    draw_eye(cr, 92, line, detailed, tiny);
    draw_eye(cr, 164, line, detailed, tiny);

    // Rosy cheeks and a wide smile.
    if (detailed)
        for (double x : {70.0, 186.0}) {
            ellipse_path(cr, x, 184, 16, 10);
            set_colour(cr, palette::CHEEK, 0.7);
            cairo_fill(cr);
        }
    cairo_move_to(cr, 100, 188);
    cairo_curve_to(cr, 112, 214, 144, 214, 156, 188);
    set_colour(cr, palette::OUTLINE);
    cairo_set_line_width(cr, outline(size, 8, 1.4));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void make_icons(const std::filesystem::path& dir) {
    const std::filesystem::path hicolor = dir / "hicolor";
    for (int size : ICON_SIZES) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(hicolor / name / "apps");
        Canvas canvas(size, size);
        draw_icon(canvas.cr(), size);
        canvas.save_png(hicolor / name / "apps" / "zumbelo.png");
    }
    const std::filesystem::path scalable = hicolor / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    const std::string svg_path = scalable / "zumbelo.svg";
    SurfaceOwner svg(cairo_svg_surface_create(svg_path.c_str(), UNITS, UNITS));
    cairo_svg_surface_set_document_unit(svg.get(), CAIRO_SVG_UNIT_PX);
    {
        // The block ends the context's scope before the surface is finished below.
        ContextOwner cr(cairo_create(svg.get()));
        draw_icon(cr.get(), UNITS);
    }
    // Finishing writes out what is left of the SVG, and a failed write shows up in the surface's
    // status, so the check has to come after it.
    cairo_surface_finish(svg.get());
    if (cairo_surface_status(svg.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + svg_path);
}

void make_web_icons(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (int size : WEB_ICON_SIZES) {
        Canvas canvas(size, size);
        draw_icon(canvas.cr(), size);
        canvas.save_png(dir / ("icon-" + std::to_string(size) + ".png"));
    }
}

// Creates no folder, unlike the two functions above, so the parent of the path must exist already.
void make_window_icon(const std::filesystem::path& path) {
    Canvas canvas(WINDOW_ICON_SIZE, WINDOW_ICON_SIZE);
    draw_icon(canvas.cr(), WINDOW_ICON_SIZE);
    canvas.save_png(path);
}

}  // namespace art
