// The application icon: a Munchbug's portrait for the desktop's menus and
// launchers, as square PNGs in the usual hicolor sizes and one SVG.
#pragma once

#include <cairo.h>

#include <filesystem>

namespace art {

// The sizes of the PNG icons, pixels.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Draws the portrait in a size x size square at the origin. Small sizes get
// bolder outlines and fewer details so the face still reads at 16 pixels.
void draw_icon(cairo_t* cr, double size);

// Writes <dir>/hicolor/<n>x<n>/apps/zumbelo.png for every size and
// <dir>/hicolor/scalable/apps/zumbelo.svg.
void make_icons(const std::filesystem::path& dir);

// The page's icons for a phone's or tablet's home screen and launcher, as
// the web app manifest asks: <dir>/icon-<n>.png for each size.
constexpr int WEB_ICON_SIZES[] = {192, 512};
void make_web_icons(const std::filesystem::path& dir);

// The window's icon, the same portrait: window managers scale it down for
// title bars and task switchers, so it is drawn large.
constexpr int WINDOW_ICON_SIZE = 128;
void make_window_icon(const std::filesystem::path& path);

}  // namespace art
