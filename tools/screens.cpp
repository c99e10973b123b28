/*
 * Paints the picture screens of the game (menu, win, lose) and a velvet curtain onto a cairo
 * context given by the caller. The three screens are laid out by hand for a SCREEN_WIDTH by
 * SCREEN_HEIGHT picture, while the curtain follows the size passed to it. Each picture is built
 * back to front, so the order of calls decides what hides what. The helpers share the context's
 * current path and source: most add shapes, set a colour or gradient and then fill, which empties
 * the path for the next one. Each screen seeds its own Rng with a constant and hands it on by
 * reference, so adding or removing one random draw changes everything drawn from that Rng
 * afterwards.
 */
#include "tools/screens.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/canvas.hpp"
#include "tools/characters.hpp"
#include "tools/scenery.hpp"

namespace art {

namespace {

constexpr Colour NIGHT_HILL = rgb(46, 62, 70);
constexpr Colour FAR_HILL = rgb(84, 70, 104);
constexpr Colour MENU_GROUND = rgb(52, 84, 60);
constexpr Colour MENU_GROUND_DARK = rgb(34, 56, 46);
constexpr Colour PANEL = rgb(26, 22, 44);
constexpr Colour TITLE_TOP = rgb(255, 236, 150);
constexpr Colour TITLE_BOTTOM = rgb(240, 150, 60);
constexpr Colour TITLE_OUTLINE = rgb(70, 26, 52);
constexpr Colour FIREFLY = rgb(255, 236, 140);
constexpr Colour MOSS = rgb(88, 130, 70);
constexpr Colour MUSHROOM_CAP = rgb(214, 70, 60);
constexpr Colour COBBLE = rgb(176, 160, 146);
constexpr Colour CRUMB = rgb(214, 170, 110);
constexpr Colour GOLD_FRINGE = rgb(236, 182, 64);
constexpr Colour FOREST_SHADE = rgb(24, 40, 30);
constexpr Colour BIRCH_BARK = rgb(244, 240, 228);
constexpr Colour BIRCH_LEAF = rgb(160, 196, 80);
constexpr Colour STREET_SHADE = rgb(34, 24, 40);

// Only sets the source; the caller still has to fill. The gradient is fixed in the user space in
// force at this call, so inside a translated or rotated frame, as in title, y0 and y1 are local
// coordinates.
void vertical_gradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    // The context holds its own reference once the pattern is the source, so dropping ours here
    // doesn't free it too early. The other gradients below follow the same order.
    cairo_pattern_destroy(g);
}

// Covers the whole surface, not just the part above the horizon: past its last stop a cairo
// gradient keeps the end colour, so everything below `horizon` gets the glow colour until the
// ground is painted over it. With a horizon of 540 the middle colour sits at y = 324.
void sky(cairo_t* cr, double horizon, Colour top, Colour middle, Colour glow_colour) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, horizon);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(g, 1, glow_colour.r, glow_colour.g, glow_colour.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_paint(cr);
}

// A rolling hill: a wave along `y` down to the bottom of the picture.
void hill(cairo_t* cr, double y, double amplitude, double waves, double shift, Colour top,
          Colour bottom) {
    // The outline starts and ends at the bottom corners, so closing it gives a solid body that
    // hides whatever was painted lower down before. Anything left in the current path would be
    // filled along with it.
    cairo_move_to(cr, 0, SCREEN_HEIGHT);
    // The step of 10 divides the width of 1000, so the last point falls exactly on the right edge.
    // `waves` counts full periods across the picture and `shift` is a phase in radians. With y =
    // 570 and amplitude 18 the ridge runs between 552 and 588, and the gradient begins at the
    // highest possible crest, 552.
    for (int x = 0; x <= SCREEN_WIDTH; x += 10)
        cairo_line_to(cr, x, y + amplitude * std::sin(2 * PI * waves * x / SCREEN_WIDTH + shift));
    cairo_line_to(cr, SCREEN_WIDTH, SCREEN_HEIGHT);
    cairo_close_path(cr);
    vertical_gradient(cr, y - amplitude, SCREEN_HEIGHT, top, bottom);
    cairo_fill(cr);
}

// Zvongrad far away: roofs, the bell tower's onion dome and lit windows.
void town_silhouette(cairo_t* cr, double x0, double x1, double tower_x, double ground,
                     Colour colour, Rng& rng) {
    // Windows are only collected while the roofs are being laid out, because all the buildings
    // form one path that is filled once at the end. Drawn straight away, they would be covered by
    // that fill.
    std::vector<std::array<double, 4>> windows;
    // Only the left edge of a house is tested against x1, so the last one may stick out past it by
    // up to its own width of 56 plus the eaves.
    for (double x = x0; x < x1;) {
        double w = rng.uniform(34, 56);
        double h = rng.uniform(30, 52);
        // Wall, roof and tower outlines all run clockwise on the screen. Under cairo's default
        // winding rule overlapping pieces then merge into one silhouette; a piece traced the other
        // way round could cut a hole where it overlaps.
        cairo_rectangle(cr, x, ground - h, w, h);
        cairo_move_to(cr, x - 4, ground - h);
        cairo_line_to(cr, x + w / 2, ground - h - w * 0.5);
        cairo_line_to(cr, x + w + 4, ground - h);
        cairo_close_path(cr);
        windows.push_back({x + w * 0.25, ground - h * 0.7, w * 0.18, h * 0.22});
        if (rng.below(2)) windows.push_back({x + w * 0.6, ground - h * 0.7, w * 0.18, h * 0.22});
        x += w + rng.uniform(4, 14);
    }
    // The bell tower rises above the roofs.
    double tx = tower_x;
    cairo_rectangle(cr, tx - 16, ground - 110, 32, 110);
    cairo_move_to(cr, tx - 20, ground - 110);
    cairo_curve_to(cr, tx - 26, ground - 130, tx - 6, ground - 140, tx, ground - 160);
    cairo_curve_to(cr, tx + 6, ground - 140, tx + 26, ground - 130, tx + 20, ground - 110);
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
    windows.push_back({tx - 6, ground - 95, 12, 16});
    for (const auto& w : windows) {
        glow(cr, w[0] + w[2] / 2, w[1] + w[3] / 2, w[2] * 2.5, palette::WINDOW_LIT, 0.35);
        cairo_rectangle(cr, w[0], w[1], w[2], w[3]);
        set_colour(cr, palette::WINDOW_LIT);
        cairo_fill(cr);
    }
}

void place_zindi(cairo_t* cr, double foot_x, double foot_y, double scale, Facing facing, int step) {
    cairo_save(cr);
    // The offset is multiplied by `scale` because the translation happens before the scaling. The
    // model's point (ZINDI_FOOT_X, ZINDI_FOOT_Y) therefore lands on (foot_x, foot_y) at any size,
    // and a figure can be resized without leaving its spot on the ground.
    cairo_translate(cr, foot_x - ZINDI_FOOT_X * scale, foot_y - ZINDI_FOOT_Y * scale);
    cairo_scale(cr, scale, scale);
    draw_zindi(cr, facing, step);
    cairo_restore(cr);
}

void place_munchbug(cairo_t* cr, double cx, double cy, double scale, BugColour colour, bool right,
                    int phase, Mood mood = Mood::Happy) {
    cairo_save(cr);
    // Here the anchor is the middle of the sprite box, not the feet as in place_zindi, so a larger
    // scale grows the bug in all directions around (cx, cy). Dividing by 2.0 keeps the half in
    // floating point.
    cairo_translate(cr, cx - MUNCHBUG_WIDTH / 2.0 * scale, cy - MUNCHBUG_HEIGHT / 2.0 * scale);
    cairo_scale(cr, scale, scale);
    draw_munchbug(cr, colour, right, phase, mood);
    cairo_restore(cr);
}

void fireflies(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count) {
    for (int i = 0; i < count; ++i) {
        double fx = rng.uniform(x, x + w);
        double fy = rng.uniform(y, y + h);
        glow(cr, fx, fy, rng.uniform(8, 14), FIREFLY, 0.5);
        cairo_arc(cr, fx, fy, 1.6, 0, 2 * PI);
        set_colour(cr, {1, 1, 0.9});
        cairo_fill(cr);
    }
}

// The two branches take different numbers of draws from `rng`: a sparkle uses one more, a plain
// dot two more. Changing the count or the test therefore shifts whatever the caller draws next
// from the same generator; in the menu that is the town.
void stars(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count) {
    for (int i = 0; i < count; ++i) {
        double sx = rng.uniform(x, x + w);
        double sy = rng.uniform(y, y + h);
        if (rng.below(5) == 0)
            sparkle(cr, sx, sy, rng.uniform(3, 5), FIREFLY, 0.8);
        else {
            cairo_arc(cr, sx, sy, rng.uniform(0.6, 1.4), 0, 2 * PI);
            set_colour(cr, {1, 1, 0.92}, rng.uniform(0.4, 0.9));
            cairo_fill(cr);
        }
    }
}

// Measures the whole word to find the left edge, then places each letter by its own advance.
// `baseline` is the resting height; the bobbing moves letters up to 8 units either side of it, so
// the second letter sits about 7.7 lower (8 * sin 1.3).
void title(cairo_t* cr, double centre_x, double baseline) {
    const std::string name = "Zumbelo";
    constexpr double SIZE = 118;
    cairo_save(cr);
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, SIZE);
    cairo_text_extents_t total;
    cairo_text_extents(cr, name.c_str(), &total);
    double x = centre_x - total.x_advance / 2;
    // Letters bob up and down like a dance; each gets a soft shadow, a thick
    // outline and a golden gradient.
    for (size_t i = 0; i < name.size(); ++i) {
        // One byte is taken as one letter, which holds for plain ASCII only. A multi-byte UTF-8
        // letter in the name would be split into invalid pieces, which cairo treats as an error.
        std::string letter(1, name[i]);
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        double y = baseline + 8 * std::sin(i * 1.3);
        double tilt = 0.06 * std::sin(i * 2.1 + 0.5);
        cairo_save(cr);
        // The origin moves to the middle of the letter on its baseline, so the tilt turns it about
        // that point and not about its left edge. From here to the restore all coordinates are
        // relative to it, hence the starts at minus half the advance.
        cairo_translate(cr, x + e.x_advance / 2, y);
        cairo_rotate(cr, tilt);
        cairo_move_to(cr, -e.x_advance / 2 + 5, 6);
        cairo_text_path(cr, letter.c_str());
        set_colour(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        cairo_move_to(cr, -e.x_advance / 2, 0);
        cairo_text_path(cr, letter.c_str());
        set_colour(cr, TITLE_OUTLINE);
        // The stroke is centred on the outline, and the gradient fill that follows covers its
        // inner half, leaving a rim 6 units wide. Filling first would let the dark stroke eat into
        // the letter. The preserving calls keep the glyph path for each next layer, and the last
        // plain stroke clears it.
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        vertical_gradient(cr, -SIZE * 0.75, 0, TITLE_TOP, TITLE_BOTTOM);
        cairo_fill_preserve(cr);
        set_colour(cr, {1, 1, 1}, 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        x += e.x_advance;
    }
    cairo_restore(cr);
}

// (x, y) is the foot of the stem. The stem reaches 0.6 of the size while the cap starts at 0.55,
// so the cap, drawn second, hides the joint. The cap's curve peaks at 1.075 times the size: a
// mushroom of size 28 stands about 30 units tall.
void mushroom(cairo_t* cr, double x, double y, double size) {
    cairo_rectangle(cr, x - size * 0.18, y - size * 0.6, size * 0.36, size * 0.6);
    fill_outlined(cr, palette::CREAM, 1.2);
    cairo_move_to(cr, x - size * 0.6, y - size * 0.55);
    cairo_curve_to(cr, x - size * 0.6, y - size * 1.25, x + size * 0.6, y - size * 1.25,
                   x + size * 0.6, y - size * 0.55);
    cairo_close_path(cr);
    fill_outlined(cr, MUSHROOM_CAP, 1.5);
    for (double dx : {-0.25, 0.15, 0.35}) {
        cairo_arc(cr, x + dx * size, y - size * (0.8 + 0.1 * dx), size * 0.08, 0, 2 * PI);
        set_colour(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

// A pine squeezed or widened about its trunk.
void shaped_pine(cairo_t* cr, double x, double base, double height, double breadth,
                 Colour needles) {
    cairo_save(cr);
    // Moving the trunk's foot to the origin first makes the horizontal scaling act about the
    // trunk, so `breadth` changes the width without shifting the tree sideways. Height and foot
    // line stay as they were, since y is scaled by 1.
    cairo_translate(cr, x, base);
    cairo_scale(cr, breadth, 1);
    draw_pine(cr, 0, 0, height, needles);
    cairo_restore(cr);
}

// A birch: a slim white trunk with dark marks under a loose, light crown.
void birch(cairo_t* cr, double x, double base, double height, Colour leaves, Rng& rng) {
    double top = base - height;
    cairo_move_to(cr, x - height * 0.025, base);
    cairo_curve_to(cr, x - height * 0.02, base - height * 0.5, x + height * 0.03,
                   base - height * 0.7, x + height * 0.01, top + height * 0.2);
    cairo_line_to(cr, x + height * 0.035, top + height * 0.2);
    cairo_curve_to(cr, x + height * 0.05, base - height * 0.7, x + height * 0.02,
                   base - height * 0.5, x + height * 0.025, base);
    cairo_close_path(cr);
    fill_outlined(cr, BIRCH_BARK, 1.2);
    // The bark marks gather in one path and share a single fill. They may reach 0.55 of the
    // height, while the crown can hang down to about 0.41, so the crown is drawn afterwards and
    // covers the upper ones.
    for (int i = 0; i < 5; ++i) {
        double y = base - height * rng.uniform(0.08, 0.55);
        cairo_rectangle(cr, x - height * 0.02, y, height * rng.uniform(0.02, 0.04), 2);
    }
    set_colour(cr, palette::OUTLINE, 0.8);
    cairo_fill(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven clumps stand about 0.9 radians apart, and the jitter moves each by at most 0.3, so
        // neighbours never swap places and the ring stays closed enough to read as one crown. It
        // also hides the trunk's blunt end at 0.8 of the height.
        double a = 2 * PI * i / 7 + rng.uniform(-0.3, 0.3);
        ellipse_path(cr, x + height * 0.13 * std::cos(a),
                     top + height * 0.32 + height * 0.16 * std::sin(a),
                     height * rng.uniform(0.09, 0.13), height * rng.uniform(0.08, 0.11));
        fill_outlined(cr, lighter(leaves, rng.uniform(0, 0.2)), 1.2, darker(leaves, 0.45));
    }
}

// A round lime with a stout trunk and a lumpy crown lit from the left.
void lime(cairo_t* cr, double x, double base, double height, Colour leaves, Rng& rng) {
    cairo_rectangle(cr, x - height * 0.04, base - height * 0.4, height * 0.08, height * 0.4);
    fill_outlined(cr, palette::TRUNK, 1.2);
    double cy = base - height * 0.62, r = height * 0.3;
    for (int i = 0; i < 9; ++i) {
        double a = 2 * PI * i / 9;
        // Without a new sub-path cairo_arc would join each lump to the end of the previous one
        // with a straight line. All lumps and the central disc are filled together, so one
        // gradient runs across the whole crown with no seams between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + r * 0.7 * std::cos(a), cy + r * 0.6 * std::sin(a),
                  r * rng.uniform(0.45, 0.6), 0, 2 * PI);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, cy, r * 0.8, 0, 2 * PI);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(x - r * 0.4, cy - r * 0.5, r * 0.1, x, cy, r * 1.3);
    Colour light = lighter(leaves, 0.3), dark = darker(leaves, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
}

// One tree of the win screen's woods, its kind, build and shade drawn from
// `rng`; `fade` blends it towards the haze of distance.
void woodland_tree(cairo_t* cr, double x, double base, double height, Colour haze, double fade,
                   Rng& rng) {
    int kind = rng.below(10);
    // This shade is drawn for every tree, although only pines use it. Moving it into the last
    // branch would take one draw fewer for birches and limes and so change every tree that
    // follows.
    Colour pine = mix(palette::PINE, palette::PINE_LIGHT, rng.uniform(0, 0.6));
    // Kinds under 3 become birches, 3 and 4 limes, and the rest pines. The broad-leaved trees are
    // cut to 0.8 and 0.75 of the given height, so pines tend to stand above them.
    if (kind < 3) {
        birch(cr, x, base, height * 0.8, mix(BIRCH_LEAF, haze, fade), rng);
    } else if (kind < 5) {
        lime(cr, x, base, height * 0.75,
             mix(mix(palette::LEAF, palette::PINE, rng.uniform(0, 0.5)), haze, fade), rng);
    } else {
        shaped_pine(cr, x, base, height, rng.uniform(0.7, 1.25), mix(pine, haze, fade));
    }
}

}  // namespace

void draw_main_menu(cairo_t* cr) {
    Rng rng(0x3E4E);
    constexpr double HORIZON = 540;
    sky(cr, HORIZON, palette::DUSK_TOP, palette::DUSK_MID, palette::DUSK_GLOW);
    // Stars only over the right, away from the buttons.
    stars(cr, rng, 420, 10, 570, 300, 70);
    glow(cr, 930, 70, 60, rgb(255, 240, 200), 0.35);
    cairo_arc(cr, 930, 70, 24, 0, 2 * PI);
    set_colour(cr, rgb(255, 246, 220));
    cairo_fill(cr);
    // A second, smaller disc mixed from the sky's own colours covers part of the first and leaves
    // a crescent. Moving the moon means moving both discs and the glow together.
    cairo_arc(cr, 940, 64, 20, 0, 2 * PI);
    set_colour(cr, mix(palette::DUSK_TOP, palette::DUSK_MID, 0.1));
    cairo_fill(cr);

    hill(cr, HORIZON - 30, 14, 2.2, 0.7, FAR_HILL, darker(FAR_HILL, 0.2));
    town_silhouette(cr, 470, 960, 575, HORIZON - 18, rgb(58, 46, 78), rng);
    for (double x = -10; x < 420; x += 34)
        draw_pine(cr, x, HORIZON + 8 + 10 * std::sin(x * 0.05), 70 + 20 * std::sin(x * 0.13),
                  mix(palette::PINE_DARK, FAR_HILL, 0.45));
    hill(cr, HORIZON + 30, 18, 1.3, 2.2, MENU_GROUND, MENU_GROUND_DARK);
    hill(cr, 680, 22, 0.9, 0.4, MENU_GROUND_DARK, darker(MENU_GROUND_DARK, 0.3));
    // Flowers and fireflies over the right-hand meadow only.
    cairo_save(cr);
    // The clip keeps anything the meadow draws beyond its rectangle away from the left side, with
    // 20 units to spare above its top edge. A cairo clip can only shrink, so the save and restore
    // around it are needed to get the full picture back.
    cairo_rectangle(cr, 430, 600, 570, 200);
    cairo_clip(cr);
    draw_meadow(cr, 430, 620, 570, 180, rng, 0.5);
    cairo_restore(cr);
    fireflies(cr, rng, 440, 440, 540, 300, 14);

    // A calm, slightly darker panel behind the buttons.
    for (int i = 0; i < 6; ++i) {
        // Six faint layers, each 3 units wider on every side than the one before, give the panel a
        // soft border. Where all six overlap they cover about 31 per cent (1 - 0.94^6), and with
        // the 0.22 panel on top the middle reaches about 46 per cent.
        rounded_rect_path(cr, 26 - i * 3, 12 - i * 3, 348 + i * 6, 452 + i * 6, 24 + i * 3);
        set_colour(cr, PANEL, 0.06);
        cairo_fill(cr);
    }
    rounded_rect_path(cr, 26, 12, 348, 452, 24);
    set_colour(cr, PANEL, 0.22);
    cairo_fill_preserve(cr);
    set_colour(cr, palette::GOLD, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    title(cr, 700, 175);
    // Zindi plays her polka on the hill; the Munchbugs dance to it.
    ground_shadow(cr, 690, 604, 80, 16, 0.35);
    place_zindi(cr, 690, 604, 3.3, Facing::DownRight, 0);
    constexpr double NOTE_PATH[][2] = {{790, 420}, {830, 370}, {800, 320}, {860, 290}};
    // The notes shrink and fade as they rise: sizes 22, 20, 18, 16 and opacity 0.9, 0.78, 0.66,
    // 0.54, in alternating gold and cream. The loop bound has to match the number of rows in
    // NOTE_PATH.
    for (int i = 0; i < 4; ++i)
        music_note(cr, NOTE_PATH[i][0], NOTE_PATH[i][1], 22 - i * 2,
                   i % 2 ? palette::CREAM : palette::GOLD, 0.9 - i * 0.12);
    place_munchbug(cr, 905, 360, 2.0, BugColour::Blue, false, 0);
    place_munchbug(cr, 500, 320, 1.8, BugColour::Pink, true, 1);
    place_munchbug(cr, 880, 520, 2.2, BugColour::Yellow, false, 2);
    place_munchbug(cr, 490, 470, 1.6, BugColour::Brown, true, 3);
}

void draw_win_screen(cairo_t* cr) {
    Rng rng(0x3141);
    constexpr double CLEARING = 560;
    sky(cr, CLEARING, rgb(250, 214, 150), rgb(248, 184, 130), rgb(236, 150, 110));
    glow(cr, 500, 360, 360, rgb(255, 236, 180), 0.6);
    // Three rows of mixed woodland, paler with distance, round a sunny
    // clearing: pines of many builds with birches and round limes among them.
    Rng woods(0x7EE5);
    for (int row = 0; row < 3; ++row) {
        // Row 0 is the farthest. The fade goes 0.55, 0.30, 0.05 while the base line drops from 470
        // to 520 to 570 and the spacing tightens from 58 to 52 to 46, so nearer rows are clearer,
        // lower and denser.
        double fade = 0.55 - row * 0.25;
        Colour haze = rgb(200, 160, 150);
        double base = 470 + row * 50;
        hill(cr, base - 12, 6, 2, row, mix(MOSS, rgb(200, 170, 140), fade),
             mix(MOSS, rgb(200, 170, 140), fade));
        for (double x = -30 + row * 17; x < 1040; x += 58 - row * 6) {
            bool clearing = x > 300 && x < 700;
            double height = (clearing ? 150 : 260) + 40 * std::sin(x * 0.7 + row);
            // The front row leaves the clearing open, while the two rows behind fill it with
            // shorter trees set 30 units higher. Skipping comes before any use of `woods`, so the
            // trees left out take no random draws.
            if (row == 2 && clearing) continue;
            woodland_tree(cr, x + woods.uniform(-8, 8), base + (clearing ? -30 : 0),
                          height * woods.uniform(0.85, 1.12), haze, fade, woods);
        }
    }
    // The near ground's ridge lies between 550 and 570, so painting it after the trees buries the
    // feet of the front row, which stand at 570.
    hill(cr, CLEARING, 10, 1.5, 0.3, MOSS, darker(MOSS, 0.35));
    // The near ground lies in the shade of the big pines, so the light
    // caption reads against it.
    cairo_rectangle(cr, 0, 600, SCREEN_WIDTH, SCREEN_HEIGHT - 600);
    // Both stops have the same colour and differ only in opacity, so the shade deepens without
    // changing tint. It is full from 680 down, as the gradient holds its last stop. The pines,
    // mushrooms and figures come later and so are not darkened.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 600, 0, 680);
    cairo_pattern_add_color_stop_rgba(shade, 0, FOREST_SHADE.r, FOREST_SHADE.g, FOREST_SHADE.b, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, FOREST_SHADE.r, FOREST_SHADE.g, FOREST_SHADE.b,
                                      0.82);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);
    cairo_fill(cr);
    // Big pines framing the picture at both sides.
    draw_pine(cr, 60, 820, 520, palette::PINE);
    shaped_pine(cr, 950, 830, 560, 0.85, darker(palette::PINE, 0.1));
    fireflies(cr, rng, 150, 150, 700, 380, 22);
    mushroom(cr, 210, 640, 28);
    mushroom(cr, 240, 652, 18);
    mushroom(cr, 800, 720, 24);

    // The Munchbugs asleep in a cosy heap, two still awake and happy.
    struct Bug {
        // x and y give the centre of the bug, as place_munchbug expects. The order of the list is
        // the stacking order of the heap: later entries lie over earlier ones.
        double x, y, scale;
        BugColour colour;
        bool right;
        Mood mood;
    };
    const Bug heap[] = {
        {470, 548, 2.2, BugColour::Pink, true, Mood::Sleepy},
        {575, 545, 2.1, BugColour::Yellow, true, Mood::Sleepy},
        {410, 590, 2.3, BugColour::Brown, true, Mood::Sleepy},
        {520, 600, 2.4, BugColour::Blue, false, Mood::Sleepy},
        {630, 588, 2.2, BugColour::Yellow, false, Mood::Sleepy},
        {330, 460, 2.0, BugColour::Pink, true, Mood::Happy},
        {690, 430, 1.9, BugColour::Blue, false, Mood::Happy},
    };
    for (const Bug& b : heap) {
        // Only sleepers get a shadow, since they lie on the ground; the two happy ones are up
        // among the trees. Each shadow is drawn just before its own bug, so it also falls on the
        // bugs already beneath it.
        if (b.mood == Mood::Sleepy) ground_shadow(cr, b.x, b.y + 34, 50, 10, 0.25);
        place_munchbug(cr, b.x, b.y, b.scale, b.colour, b.right, b.mood == Mood::Sleepy ? 2 : 0,
                       b.mood);
    }
    outlined_text(cr, "z", 660, 510, 30, palette::CREAM, palette::OUTLINE, 3);
    outlined_text(cr, "z", 688, 484, 22, palette::CREAM, palette::OUTLINE, 3);
    place_zindi(cr, 790, 612, 2.6, Facing::DownLeft, 0);
    for (int i = 0; i < 3; ++i) sparkle(cr, 760 + i * 40, 380 - i * 25, 8, FIREFLY, 0.9);
}

void draw_lose_screen(cairo_t* cr) {
    Rng rng(0x2718);
    constexpr double STREET = 520;
    sky(cr, STREET, rgb(120, 96, 120), rgb(210, 140, 110), rgb(244, 180, 120));
    // The bitten town.
    struct Home {
        // The box as draw_house takes it. In every entry y + h comes to 520, the value of STREET
        // (270 + 250, for instance), so the walls end where the square begins; keep that sum when
        // changing a height.
        double x, y, w, h;
        Colour roof;
        int bites;
    };
    const Home homes[] = {
        {20, 270, 190, 250, palette::ROOF, 4},
        {230, 300, 170, 220, rgb(176, 110, 70), 3},
        {600, 290, 180, 230, palette::ROOF_DARK, 4},
        {800, 260, 190, 260, palette::ROOF, 5},
    };
    draw_bell_tower(cr, 415, 90, 170, 430);
    for (const Home& h : homes) draw_house(cr, h.x, h.y, h.w, h.h, h.roof, h.bites);
    // The cobbled square in front, calm where the caption goes.
    cairo_rectangle(cr, 0, STREET, SCREEN_WIDTH, SCREEN_HEIGHT - STREET);
    vertical_gradient(cr, STREET, SCREEN_HEIGHT, COBBLE, darker(COBBLE, 0.35));
    cairo_fill(cr);
    for (int i = 0; i < 260; ++i) {
        double y = rng.uniform(STREET + 4, SCREEN_HEIGHT);
        // Cobbles widen towards the viewer: the horizontal size is about 10 near the houses and
        // 18.4 at the bottom edge (10 + 280 * 0.03). The later loop for the shaded cobbles uses
        // the same slope so both sets agree.
        ellipse_path(cr, rng.uniform(0, SCREEN_WIDTH), y, 10 + (y - STREET) * 0.03, 4);
        set_colour(cr, darker(COBBLE, 0.25), 0.35);
        cairo_fill(cr);
    }
    // Crumbs everywhere.
    for (int i = 0; i < 120; ++i) {
        double cx = rng.uniform(0, SCREEN_WIDTH);
        // A non-zero draw drops the crumb on the upper part of the square, a zero puts it in front
        // of the houses and tower. None falls below 620, which leaves the caption area free.
        double cy = rng.below(3) ? rng.uniform(STREET, 620) : rng.uniform(250, STREET);
        cairo_arc(cr, cx, cy, rng.uniform(1.5, 3.5), 0, 2 * PI);
        fill_outlined(cr, CRUMB, 0.8);
    }
    // The long shadow of the town falls over the front of the square, dark
    // enough for the pale caption to read on it.
    cairo_rectangle(cr, 0, 590, SCREEN_WIDTH, SCREEN_HEIGHT - 590);
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, 590, 0, 660);
    cairo_pattern_add_color_stop_rgba(shadow, 0, STREET_SHADE.r, STREET_SHADE.g, STREET_SHADE.b, 0);
    cairo_pattern_add_color_stop_rgba(shadow, 1, STREET_SHADE.r, STREET_SHADE.g, STREET_SHADE.b,
                                      0.85);
    cairo_set_source(cr, shadow);
    cairo_pattern_destroy(shadow);
    cairo_fill(cr);
    // Cobbles still catch a little sky light in the shade.
    for (int i = 0; i < 140; ++i) {
        double y = rng.uniform(640, SCREEN_HEIGHT);
        ellipse_path(cr, rng.uniform(0, SCREEN_WIDTH), y, 11 + (y - STREET) * 0.03, 4.5);
        set_colour(cr, lighter(STREET_SHADE, 0.25), 0.3);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The swarm at work on the roofs and walls.
    constexpr BugColour KINDS[] = {BugColour::Blue, BugColour::Pink, BugColour::Yellow,
                                   BugColour::Brown};
    constexpr double SWARM[][3] = {
        {60, 270, 1.6},  {170, 300, 1.5}, {300, 320, 1.4}, {380, 400, 1.3},
        {500, 150, 1.5}, {440, 260, 1.3}, {560, 300, 1.4}, {650, 300, 1.5},
        {760, 360, 1.4}, {840, 270, 1.6}, {960, 330, 1.5}, {900, 420, 1.3},
        {120, 420, 1.4}, {700, 190, 1.3}, {250, 200, 1.2}, {560, 460, 1.4}};
    // The bound must equal the number of rows in SWARM. Colour and phase both follow i % 4, so
    // bugs of one colour share a pose, while facing follows i % 3; the full combination repeats
    // only after 12 bugs.
    for (int i = 0; i < 16; ++i)
        place_munchbug(cr, SWARM[i][0], SWARM[i][1], SWARM[i][2], KINDS[i % 4], i % 3 != 0, i % 4,
                       Mood::Munching);
    // Zindi arrives too late, seen from behind.
    place_zindi(cr, 860, 610, 2.2, Facing::UpLeft, 0);
}

void draw_curtain(cairo_t* cr, int width, int height) {
    constexpr double FOLD = 82;  // width of one fold of velvet
    constexpr double VALANCE = 96;
    constexpr double FRINGE = 46;
    cairo_pattern_t* folds = cairo_pattern_create_linear(0, 0, width, 0);
    // A linear gradient can only blend straight between stops, so the cosine is sampled eight
    // times per fold, every 10.25 units. Squaring it narrows the bright ridges: a quarter of the
    // way into a fold the value is 0.25, not 0.5. The offsets are fractions of `width`, which must
    // therefore be above zero.
    for (double x = 0; x <= width; x += FOLD / 8) {
        double shade = 0.5 + 0.5 * std::cos(2 * PI * x / FOLD);
        Colour c = mix(palette::VELVET_DARK, lighter(palette::VELVET, 0.1), shade * shade);
        cairo_pattern_add_color_stop_rgb(folds, x / width, c.r, c.g, c.b);
    }
    cairo_set_source(cr, folds);
    cairo_pattern_destroy(folds);
    cairo_paint(cr);
    // Light from above, shadow towards the floor.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.8, 0.7, 0.12);
    cairo_pattern_add_color_stop_rgba(light, 0.5, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_fill(cr);
    // Gold fringe along the hem.
    cairo_rectangle(cr, 0, height - FRINGE - 8, width, 8);
    fill_outlined(cr, palette::GOLD_DEEP, 1.5);
    for (double x = 2; x < width; x += 5) {
        cairo_move_to(cr, x, height - FRINGE);
        // The threads hang from the gold band and end between 4 and 8 units above the bottom edge,
        // the sine making the hem slightly uneven. All of them go into one path and are stroked
        // together after the loop.
        cairo_line_to(cr, x + 1.5, height - 4 - 4 * std::fabs(std::sin(x * 0.21)));
    }
    set_colour(cr, GOLD_FRINGE);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    // The valance: draped swags trimmed with gold, with tassels between them.
    cairo_rectangle(cr, 0, 0, width, VALANCE * 0.5);
    vertical_gradient(cr, 0, VALANCE * 0.5, lighter(palette::VELVET, 0.1), palette::VELVET);
    cairo_fill(cr);
    constexpr double SWAG = 164;
    // The last swag may run past `width`, since only its start is tested; at a width of 500 the
    // fourth begins at 492. Each swag dips to about 89, and the tassels hang lower, to about 110.
    for (double x = 0; x < width; x += SWAG) {
        cairo_move_to(cr, x, VALANCE * 0.4);
        cairo_curve_to(cr, x + SWAG * 0.2, VALANCE * 1.1, x + SWAG * 0.8, VALANCE * 1.1, x + SWAG,
                       VALANCE * 0.4);
        cairo_line_to(cr, x + SWAG, 0);
        cairo_line_to(cr, x, 0);
        cairo_close_path(cr);
        vertical_gradient(cr, 0, VALANCE, lighter(palette::VELVET, 0.15),
                          darker(palette::VELVET, 0.3));
        cairo_fill_preserve(cr);
        set_colour(cr, palette::VELVET_DARK, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The stroke above used up the path, and the gold trim should follow only the lower edge,
        // not the sides and top, so the curve alone is traced again with the same control points.
        cairo_move_to(cr, x, VALANCE * 0.4);
        cairo_curve_to(cr, x + SWAG * 0.2, VALANCE * 1.1, x + SWAG * 0.8, VALANCE * 1.1, x + SWAG,
                       VALANCE * 0.4);
        set_colour(cr, palette::GOLD);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // Tassel.
        cairo_move_to(cr, x + SWAG, VALANCE * 0.4);
        cairo_line_to(cr, x + SWAG, VALANCE * 0.75);
        set_colour(cr, palette::GOLD_DEEP);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, x + SWAG, VALANCE * 0.75, 6, 0, 2 * PI);
        fill_outlined(cr, palette::GOLD, 1.5);
        cairo_move_to(cr, x + SWAG - 6, VALANCE * 0.8);
        cairo_line_to(cr, x + SWAG - 8, VALANCE * 1.15);
        cairo_line_to(cr, x + SWAG + 8, VALANCE * 1.15);
        cairo_line_to(cr, x + SWAG + 6, VALANCE * 0.8);
        cairo_close_path(cr);
        fill_outlined(cr, GOLD_FRINGE, 1.2);
    }
    // Gold braid down both edges, where the two halves meet.
    for (double x : {3.0, width - 3.0}) {
        cairo_move_to(cr, x, VALANCE * 0.4);
        cairo_line_to(cr, x, height - FRINGE - 8);
        set_colour(cr, palette::GOLD);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

}  // namespace art
