// Outlined text and semi-transparent shapes, checked pixel by pixel against
// the plain way of drawing them: a font opened and two renderings blitted
// five times, a transparent layer per shape blitted with blending.
#include "ui/draw.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell.hpp"
#include "test_support.hpp"

namespace {

// Converting a surface to its own format yields a second surface with its own pixels, owned by the
// returned pointer. Later drawing on the original does not reach it, so it can serve as a snapshot
// or as a second canvas.
SurfacePtr copy_of(SDL_Surface* s) {
    return SurfacePtr(SDL_ConvertSurface(s, s->format, 0));
}

// A background on which a wrong blend or a shifted copy cannot hide.
void paint_pattern(SDL_Surface* s) {
    // The cast below needs a surface of four bytes per pixel.
    for (int y = 0; y < s->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so the row is found through
        // a byte pointer before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        // Blue climbs by 7 per column and 13 per row and wraps at 256, on top of the slow red and
        // green ramps. Pixels (0, 0) and (1, 0) hold blue 0 and 7, so a shift of one pixel is well
        // above a tolerance of 2.
        for (int x = 0; x < s->w; ++x)
            row[x] = SDL_MapRGB(s->format, Uint8(x * 255 / s->w), Uint8(y * 255 / s->h),
                                Uint8((x * 7 + y * 13) % 256));
    }
}

using test_support::pixel;
using test_support::same;

// The largest difference of one channel over both frames.
int max_difference(SDL_Surface* a, SDL_Surface* b) {
    // The loops follow the size of the first surface, so the second must be at least as large. The
    // result is the worst single channel, so one wrong pixel is not averaged away.
    int worst = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            SDL_Color p = pixel(a, x, y), q = pixel(b, x, y);
            // The channels are promoted to int before the subtraction, so 3 - 5 gives -2 and then
            // 2 instead of wrapping to 254.
            worst =
                std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

// The plain way: a transparent layer of the shape's box whose covered pixels
// hold the colour unblended, laid on with blending.
void plain_layer(SDL_Surface* target, Rgba c, SDL_Rect box,
                 const std::function<bool(int, int)>& covered) {
    // SDL clears a new surface to zero, so pixels the predicate rejects keep opacity 0 and leave
    // the target unchanged when blended. The predicate gets coordinates counted from the box's
    // corner, not the target's.
    SurfacePtr layer(SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888));
    Uint32 color = SDL_MapRGBA(layer->format, c.r, c.g, c.b, c.a);
    for (int j = 0; j < box.h; ++j)
        for (int i = 0; i < box.w; ++i)
            if (covered(i, j))
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(layer->pixels) +
                                          j * layer->pitch)[i] = color;
    SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
    // The blit cuts the layer at the target's edges and writes the cut rectangle back into its
    // last argument. Since the box was taken by value, the caller's rectangle stays as it was.
    SDL_BlitSurface(layer.get(), nullptr, target, &box);
}

void plain_rect(SDL_Surface* t, Rgba c, SDL_Rect r, int width = 0) {
    plain_layer(t, c, r, [&](int i, int j) {
        // Width 0 means a filled box, otherwise a border lying wholly within the box. With a 5 x 4
        // box and width 3 the left part covers columns 0 to 2 and the right part 2 to 4, so the
        // whole box is covered, yet each pixel is blended once because it is set in one layer.
        return width == 0 || i < width || j < width || i >= r.w - width || j >= r.h - width;
    });
}

void plain_disc(SDL_Surface* t, Rgba c, Point centre, double radius) {
    int side = int(2 * radius);
    // The centre is cut to whole pixels before half the side is taken off. Centre (55.7, 715.2)
    // with radius 5 gives a side of 10 and a square starting at (50, 710).
    SDL_Rect square{int(centre.x) - side / 2, int(centre.y) - side / 2, side, side};
    plain_layer(t, c, square, [&](int i, int j) {
        // Distances are measured from pixel centres, hence the 0.5. With radius 10 the corner
        // pixel gives 9.5² + 9.5² = 180.5, above 100 and so outside, while pixel (0, 9) gives 90.5
        // and is inside.
        return std::pow(i + 0.5 - radius, 2) + std::pow(j + 0.5 - radius, 2) <= radius * radius;
    });
}

using test_support::plain_text;

// Shared ground for the drawing tests: the program state lives as long as one test, and the screen
// found at the start is remembered so that a test which redirects base::screen can put it back.
class DrawTest : public ::testing::Test {
protected:
    test_support::ProgramState state;
    // Members are initialised in the order they are declared, so base::screen is read only once
    // the state above has been built.
    SDL_Surface* frame = base::screen;
};

// Pixel formats a window may have: blended in place, and (RGBA) by layers.
const Uint32 FORMATS[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_ARGB8888,
                          SDL_PIXELFORMAT_RGBA8888};

// Covers the text drawing for several window formats, whole and fractional sizes, and positions
// that cut the text at the edges. Both ways start from the same background and draw the same
// number of times.
TEST_F(DrawTest, TextMatchesFiveBlitsOfTheTwoRenderings) {
    struct Case {
        const char* text;
        double size;
        Point position;
        double left = NAN;  // when set, position.x puts the text's left edge here
    };
    const Case cases[] = {
        {"Играть", 75, {200, 100}},
        {"Проще (выкл)", 37.5, {200.5, 200}},
        {"Звонград спасён!", 50, {500, 700}},
        {"на барьере появятся подсказки,", 20, {700, 150}},
        {"142", 30, {500, 50}},
        {"ЗАДАЧА", 20, {700, 25}},   // reaches above the top edge
        {"Тише", 30, {999.5, 799}},  // cut by the right and bottom edges
        {"Дальше", 30, {-3, 790}},   // mostly outside on the left
        // Cut towards zero, the copies either side of x = 0 land unevenly.
        {"Назад", 30, {0, 300}, 1.5},
        {"Назад", 30, {0, 400}, -0.5},
    };
    for (Uint32 format : FORMATS) {
        SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, format));
        // The text function takes no target and draws on base::screen, so the screen itself is
        // pointed at the surface under test.
        base::screen = target.get();
        // Taken by value because position.x may be filled in below; the next format then starts
        // again from the table's own numbers.
        for (Case c : cases) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " " << c.text);
            // NaN marks a case without a left edge. It compares unequal even to itself, so it has
            // to be asked for with isnan.
            if (!std::isnan(c.left)) {
                int w = 0, h = 0;
                TTF_Font* font = TTF_OpenFont(ui::FONT_PATH, int(c.size));
                ASSERT_NE(font, nullptr);
                TTF_SizeUTF8(font, c.text, &w, &h);
                TTF_CloseFont(font);
                // The position names the middle of the text, so half the measured width is added
                // to the wanted left edge. For a left edge of 1.5 and outline copies 2 pixels to
                // either side, the edges -0.5 and 3.5 are cut to 0 and 3, which is 1 and 2 pixels
                // away from the letters' 1.
                c.position.x = c.left + w / 2.0;
            }
            paint_pattern(target.get());
            SurfacePtr plain = copy_of(target.get());
            // Twice: drawn once fresh, once from what was kept.
            for (int twice = 0; twice < 2; ++twice) {
                // The background is not repainted between the passes, so soft letter edges build
                // up on both surfaces alike, and an error in either pass is still there at the
                // comparison.
                ui::draw_outlined_text(c.text, c.size, {238, 155, 213}, {228, 75, 116}, c.position);
                plain_text(plain.get(), c.text, c.size, {238, 155, 213}, {228, 75, 116},
                           c.position);
            }
            EXPECT_LE(max_difference(target.get(), plain.get()), 2);
        }
    }
    // The target surfaces were freed at the end of their loop rounds, so the screen must go back
    // to the frame the fixture remembered.
    base::screen = frame;
}

// Pins down what a text position means: x is the middle of the line box and y its lower edge,
// checked at whole and fractional coordinates.
TEST_F(DrawTest, LineBoxIsCentredOnXWithItsBottomOnY) {
    // With the outline in the background's colour only the letters show, so
    // they can be compared with one rendering placed by hand.
    struct Case {
        Point position;
        double size;
    };
    const Case cases[] = {{{700, 25}, 20}, {{300.5, 200}, 30}, {{123, 456.7}, 37.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 0, 0));
        SurfacePtr expected = copy_of(frame);
        ui::draw_outlined_text("Как играть", c.size, ui::WHITE, ui::BLACK, c.position);

        TTF_Font* font = TTF_OpenFont(ui::FONT_PATH, int(c.size));
        ASSERT_NE(font, nullptr);
        SurfacePtr letters(TTF_RenderUTF8_Blended(font, "Как играть", {255, 255, 255, 255}));
        EXPECT_EQ(letters->h, TTF_FontHeight(font));  // the line box, not the ink
        TTF_CloseFont(font);
        // Both coordinates are cut to whole pixels after the subtraction, not before. For y =
        // 456.7 and a box 40 high the top would be int(416.7) = 416. Width and height stay 0
        // because a blit reads just the corner from this rectangle.
        SDL_Rect at{int(c.position.x - letters->w / 2.0), int(c.position.y - letters->h), 0, 0};
        SDL_BlitSurface(letters.get(), nullptr, expected.get(), &at);
        EXPECT_LE(max_difference(frame, expected.get()), 2);
    }
}

// Pixels of one kind, grouped into 4-connected spots.
int count_spots(std::vector<std::vector<bool>> marked) {
    // The grid came in by value, so the search below may erase marks as it goes without touching
    // the caller's grid.
    int spots = 0;
    for (std::size_t y = 0; y < marked.size(); ++y)
        for (std::size_t x = 0; x < marked[y].size(); ++x) {
            // A mark still standing here belongs to a spot not met before, since the fill below
            // erases the whole spot it starts from.
            if (!marked[y][x]) continue;
            ++spots;
            std::vector<std::pair<std::size_t, std::size_t>> todo{{x, y}};
            // Marks are erased when a pixel is put on the list, not when it is taken off, so no
            // pixel is listed twice.
            marked[y][x] = false;
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                // Diagonal steps are left out on purpose of the count: two pixels touching only at
                // a corner belong to different spots.
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : steps) {
                    // The coordinates are unsigned, so stepping to -1 from 0 wraps to a huge
                    // number. The size checks that follow reject it together with the steps past
                    // the far edge, and ny is checked before it is used as an index.
                    std::size_t nx = px + s[0], ny = py + s[1];
                    if (ny < marked.size() && nx < marked[ny].size() && marked[ny][nx]) {
                        marked[ny][nx] = false;
                        todo.push_back({nx, ny});
                    }
                }
            }
        }
    return spots;
}

// Shows the shape of the outline on the smallest mark: four copies placed diagonally at 2 pixels,
// none straight above, below or beside the letter.
TEST_F(DrawTest, AnIsolatedDotGetsFourDiagonalOutlineDots) {
    // At 12 points the full stop is a spot of at most 3 x 3 pixels (at 14 the
    // bold face's dot is 4 wide and its outline copies would touch).
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 0, 0));
    ui::draw_outlined_text(".", 12, {0, 255, 0}, {255, 0, 0}, {100, 100});

    // Green: the letters; red only: the outline.
    const int x_from = 80, y_from = 70, size = 40;
    // The grid covers screen columns 80 to 119 and rows 70 to 109, around a dot whose line box
    // ends at (100, 100).
    std::vector<std::vector<bool>> outline(size, std::vector<bool>(size, false));
    int core_x = -1, core_y = -1, core_green = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            SDL_Color c = pixel(frame, x_from + x, y_from + y);
            // Any trace of green disqualifies a pixel, so the soft rim where a letter mixes with
            // red beneath it is not counted as outline.
            outline[y][x] = c.r > 0 && c.g == 0;
            // The greenest pixel stands for the dot's core. The strict comparison keeps the first
            // of equals in row order.
            if (c.g > core_green) core_green = c.g, core_x = x_from + x, core_y = y_from + y;
        }
    // Without any green pixel the core would still be at -1, -1 and the lookups below would mean
    // nothing.
    ASSERT_GT(core_green, 0);
    EXPECT_EQ(count_spots(outline), 4);
    const SDL_Color black{0, 0, 0, 255};
    // The two values of d together reach all four diagonal neighbours and all four straight ones.
    for (int d : {-2, 2}) {
        SCOPED_TRACE(d);
        EXPECT_GT(pixel(frame, core_x + d, core_y + d).r, 0);
        EXPECT_GT(pixel(frame, core_x + d, core_y - d).r, 0);
        EXPECT_TRUE(same(pixel(frame, core_x + d, core_y), black));
        EXPECT_TRUE(same(pixel(frame, core_x, core_y + d), black));
    }
}

// 37.5 would become 38 if rounded, so equality with 37 shows that the fraction is dropped.
TEST_F(DrawTest, PointSizeIsTheWholePartOfTheSize) {
    auto drawn_at = [&](double size) {
        SDL_FillRect(frame, nullptr, 0);
        ui::draw_outlined_text("Проще (вкл)", size, ui::GOLD, ui::BLACK, {500, 400});
        return copy_of(frame);
    };
    SurfacePtr at37 = drawn_at(37), at37_5 = drawn_at(37.5), at38 = drawn_at(38);
    EXPECT_EQ(max_difference(at37.get(), at37_5.get()), 0);
    // Guards against an empty success: if the size had no effect at all, the equality above would
    // hold too.
    EXPECT_GT(max_difference(at37.get(), at38.get()), 2);
}

// Checks that text, size, letter colour and outline colour each take part in telling cached
// renderings apart.
TEST_F(DrawTest, EachTextSizeAndColourPairIsDrawnAsAsked) {
    // The base drawn first fills the cache; each variant differs from it in
    // one part and must look as it does when drawn with nothing cached.
    struct Case {
        const char* what;
        const char* text;
        double size;
        Rgb color, ocolor;
    };
    const Case base{"base", "Играть", 30, {238, 155, 213}, {228, 75, 116}};
    const Case cases[] = {
        {"text", "Играю", 30, base.color, base.ocolor},
        {"size", "Играть", 31, base.color, base.ocolor},
        {"letters", "Играть", 30, {255, 180, 246}, base.ocolor},
        {"outline", "Играть", 30, base.color, {255, 121, 226}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drawn before the pattern is painted, so it leaves something in the cache but nothing on
        // the frame.
        ui::draw_outlined_text(base.text, base.size, base.color, base.ocolor, {300, 300});
        paint_pattern(frame);
        ui::draw_outlined_text(c.text, c.size, c.color, c.ocolor, {300, 300});
        SurfacePtr after_cache = copy_of(frame);
        // Resets the drawing state, so the next call has to render the variant from the font
        // again.
        ui::init_draw();
        paint_pattern(frame);
        ui::draw_outlined_text(c.text, c.size, c.color, c.ocolor, {300, 300});
        // The same routine drew both frames, so no rounding allowance is needed and the match must
        // be exact.
        EXPECT_EQ(max_difference(frame, after_cache.get()), 0);
    }
}

// Runs in a folder without fonts/ and goes back afterwards.
class MissingFontTest : public DrawTest {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // create_directories accepts a folder that already exists, so repeated runs can share this
        // one.
        empty_ = std::filesystem::path(::testing::TempDir()) / "no_fonts_here";
        std::filesystem::create_directories(empty_);
    }
    // GoogleTest calls this after a failed test body too. The folder is restored before the reset,
    // so that the next font opened by its relative path is found again.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        ui::init_draw();
    }
    std::filesystem::path previous_, empty_;
};

TEST_F(MissingFontTest, FirstTextThrowsNamingTheFile) {
    // Proves that the text can be drawn from the normal folder, so the later error comes from the
    // change of folder and not from the text.
    ui::draw_outlined_text("Играть", 30, ui::WHITE, ui::BLACK, {200, 100});  // cached here
    std::filesystem::current_path(empty_);
    ui::init_draw();  // forgets the open font, so the file is needed again
    try {
        ui::draw_outlined_text("Играть", 30, ui::WHITE, ui::BLACK, {200, 100});
        // Reached only if drawing did not throw.
        FAIL() << "no error";
    } catch (const GameFileError& e) {
        const std::string prefix = "cannot load fonts/wellwaitfree.ttf: ";
        std::string message = e.what();
        EXPECT_EQ(message.substr(0, prefix.size()), prefix);
        // Being longer than the prefix shows that a cause was appended, without tying the test to
        // its wording.
        EXPECT_GT(message.size(), prefix.size());  // the renderer's reason follows
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

// Each case holds two closures that draw the same shapes, one with the routines under test and one
// through plain layers. Both are run on equal patterned surfaces in all listed formats.
TEST_F(DrawTest, ShapesMatchTheLayerPerShapeWay) {
    struct Case {
        const char* what;
        std::function<void(SDL_Surface*)> fast, plain;
    };
    const Rgba bar{211, 211, 211, 200}, meter{152, 28, 235, 100}, red{238, 135, 131, 100};
    const Case cases[] = {
        {"filled rectangle",
         [&](SDL_Surface* s) {
             ui::draw_rect_alpha(s, bar, {10, 700, 90, 20});
         },
         [&](SDL_Surface* s) {
             plain_rect(s, bar, {10, 700, 90, 20});
         }},
        {"3-pixel frame",
         [&](SDL_Surface* s) {
             ui::draw_rect_with_border_alpha(s, red, {13, 500, 25, 60}, 3, 0);
         },
         [&](SDL_Surface* s) {
             plain_rect(s, red, {13, 500, 25, 60}, 3);
         }},
        {"frame thicker than half the box",
         [&](SDL_Surface* s) {
             // Opposite sides of this border overlap within the 5 x 4 box. Drawing the four sides
             // one by one would blend the shared pixels twice and come out too strong.
             ui::draw_rect_with_border_alpha(s, red, {40, 40, 5, 4}, 3, 0);
         },
         [&](SDL_Surface* s) {
             plain_rect(s, red, {40, 40, 5, 4}, 3);
         }},
        {"fill then frame of a note",
         [&](SDL_Surface* s) {
             // Here border width 0 asks for a fill. The frame is then laid over it, so the 3
             // pixels along the edge are meant to be blended twice.
             ui::draw_rect_with_border_alpha(s, red, {43, 300, 25, 80}, 0, 0);
             ui::draw_rect_with_border_alpha(s, red, {43, 300, 25, 80}, 3, 0);
         },
         [&](SDL_Surface* s) {
             plain_rect(s, red, {43, 300, 25, 80});
             plain_rect(s, red, {43, 300, 25, 80}, 3);
         }},
        {"disc of radius 10",
         [&](SDL_Surface* s) {
             ui::draw_circle_alpha(s, bar, {10, 710}, 10);
         },
         [&](SDL_Surface* s) {
             plain_disc(s, bar, {10, 710}, 10);
         }},
        {"disc of radius 5 off whole pixels",
         [&](SDL_Surface* s) {
             ui::draw_circle_alpha(s, meter, {55.7, 715.2}, 5);
         },
         [&](SDL_Surface* s) {
             plain_disc(s, meter, {55.7, 715.2}, 5);
         }},
        {"shapes cut by the edges",
         [&](SDL_Surface* s) {
             // Starting at -5 with a side of 20 leaves 15 x 15 visible pixels. The part cut away
             // must also shift where drawing begins, not just shorten it.
             ui::draw_rect_alpha(s, meter, {-5, -5, 20, 20});
             ui::draw_circle_alpha(s, bar, {995, 795}, 10);
             ui::draw_rect_with_border_alpha(s, red, {980, -10, 40, 30}, 3, 0);
         },
         [&](SDL_Surface* s) {
             plain_rect(s, meter, {-5, -5, 20, 20});
             plain_disc(s, bar, {995, 795}, 10);
             plain_rect(s, red, {980, -10, 40, 30}, 3);
         }},
        {"hit bar and meter",
         [&](SDL_Surface* s) {
             ui::draw_rect_alpha(s, bar, {10, 700, 90, 20});
             ui::draw_circle_alpha(s, bar, {10, 710}, 10);
             ui::draw_circle_alpha(s, bar, {100, 710}, 10);
             // Both closures list the shapes in the same order because translucent colours do not
             // commute: the one drawn last weighs more.
             ui::draw_rect_alpha(s, meter, {10, 710, 45, 10});
             ui::draw_circle_alpha(s, meter, {10, 715}, 5);
             ui::draw_circle_alpha(s, meter, {55, 715}, 5);
         },
         [&](SDL_Surface* s) {
             plain_rect(s, bar, {10, 700, 90, 20});
             plain_disc(s, bar, {10, 710}, 10);
             plain_disc(s, bar, {100, 710}, 10);
             plain_rect(s, meter, {10, 710, 45, 10});
             plain_disc(s, meter, {10, 715}, 5);
             plain_disc(s, meter, {55, 715}, 5);
         }},
    };
    for (Uint32 format : FORMATS)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " " << c.what);
            SurfacePtr fast(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, format));
            paint_pattern(fast.get());
            SurfacePtr plain = copy_of(fast.get());
            c.fast(fast.get());
            c.plain(plain.get());
            EXPECT_LE(max_difference(fast.get(), plain.get()), 2);
        }
}

TEST_F(DrawTest, FrameLeavesItsInsideUntouched) {
    paint_pattern(frame);
    SurfacePtr before = copy_of(frame);
    const SDL_Rect r{100, 200, 25, 40};
    ui::draw_rect_with_border_alpha(frame, {255, 255, 0, 100}, r, 3, 0);
    // The scan goes one pixel beyond the rectangle on all sides, so a border drawn too wide is
    // caught as well.
    for (int y = r.y - 1; y <= r.y + r.h; ++y)
        for (int x = r.x - 1; x <= r.x + r.w; ++x) {
            bool outside = x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h;
            // With r at (100, 200) and 25 x 40 in size, the interior is columns 103 to 121 and
            // rows 203 to 236.
            bool inside = x >= r.x + 3 && y >= r.y + 3 && x < r.x + r.w - 3 && y < r.y + r.h - 3;
            bool untouched = same(pixel(frame, x, y), pixel(before.get(), x, y));
            // An equality in both directions: border pixels must change and the others must not.
            // It relies on the pattern not already holding the blended colour along the border.
            ASSERT_EQ(untouched, outside || inside) << x << ", " << y;
        }
}

TEST_F(DrawTest, OverlappingShapesCompound) {
    SDL_FillRect(frame, nullptr, 0);
    const Rgba purple{152, 28, 235, 100};
    // The rectangle covers columns 0 to 19, the disc after it columns 10 to 19. Pixel (5, 5) is
    // therefore blended once and pixel (15, 5) twice.
    ui::draw_rect_alpha(frame, purple, {0, 0, 20, 10});
    ui::draw_circle_alpha(frame, purple, {15, 5}, 5);
    SDL_Color once = pixel(frame, 5, 5), twice = pixel(frame, 15, 5);
    // 152 * 100/255 = 59.6 once; 59.6 + 59.6 * 155/255 = 95.8 twice.
    EXPECT_NEAR(once.r, 60, 2);
    EXPECT_NEAR(twice.r, 96, 2);
    // Blue is 235 * 100/255 = 92 after one layer and 92 + 92 * 155/255 = 148 after two.
    EXPECT_NEAR(twice.b, 92 + 92 * 155 / 255.0, 2);
}

TEST_F(DrawTest, DiscStaysInsideItsSquare) {
    SDL_FillRect(frame, nullptr, 0);
    // The square spans columns 0 to 19 and rows 700 to 719; the scan below reaches beyond it to
    // the right, above and below.
    ui::draw_circle_alpha(frame, {255, 255, 255, 200}, {10, 710}, 10);
    int lit = 0;
    for (int y = 690; y < 730; ++y)
        for (int x = 0; x < 30; ++x)
            if (pixel(frame, x, y).r != 0) {
                ++lit;
                EXPECT_TRUE(x <= 19 && y >= 700 && y <= 719) << x << ", " << y;
            }
    EXPECT_GT(pixel(frame, 10, 710).r, 0);
    EXPECT_EQ(pixel(frame, 0, 700).r, 0);  // the square's corner is outside the disc
    EXPECT_GT(lit, 250);                   // about pi * 100
}

TEST_F(DrawTest, EmptyShapesDrawNothing) {
    paint_pattern(frame);
    SurfacePtr before = copy_of(frame);
    // Zero width, zero height, a negative width and a radius whose doubled value 0.8 is cut to
    // side 0 must each end without touching a pixel.
    ui::draw_rect_alpha(frame, {255, 0, 0, 200}, {10, 700, 0, 10});
    ui::draw_rect_with_border_alpha(frame, {255, 0, 0, 200}, {10, 700, 25, 0}, 3, 0);
    ui::draw_rect_alpha(frame, {255, 0, 0, 200}, {10, 700, -5, 10});
    ui::draw_circle_alpha(frame, {255, 0, 0, 200}, {10, 700}, 0.4);
    EXPECT_EQ(max_difference(frame, before.get()), 0);
}

TEST_F(DrawTest, TargetWithItsOwnOpacityMatchesTheLayerWay) {
    // Pictures in the catalogue are ARGB; a shape blended onto one must
    // leave the same colour and opacity as a blit would.
    SurfacePtr fast(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888));
    // Opacity 90 lies strictly between transparent and opaque, so both the old and the new opacity
    // enter the result.
    SDL_FillRect(fast.get(), nullptr, SDL_MapRGBA(fast->format, 10, 120, 200, 90));
    SurfacePtr plain = copy_of(fast.get());
    ui::draw_rect_with_border_alpha(fast.get(), {238, 135, 131, 100}, {5, 5, 30, 30}, 3, 0);
    plain_rect(plain.get(), {238, 135, 131, 100}, {5, 5, 30, 30}, 3);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Uint8 fa, pa;
            SDL_Color f{}, p{};
            // The raw word is read directly because the opacity byte is needed along with the
            // colour.
            Uint32 fv =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(fast->pixels) + y * fast->pitch)[x];
            Uint32 pv =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(plain->pixels) + y * plain->pitch)[x];
            SDL_GetRGBA(fv, fast->format, &f.r, &f.g, &f.b, &fa);
            SDL_GetRGBA(pv, plain->format, &p.r, &p.g, &p.b, &pa);
            ASSERT_LE(std::abs(f.r - p.r), 2) << x << ", " << y;
            // On the border the opacity should be close to 100 + 90 * 155/255 = 154.7; elsewhere
            // it stays 90.
            ASSERT_LE(std::abs(fa - pa), 2) << x << ", " << y;
        }
}

}  // namespace
