// The fast ways of drawing against the plain SDL ways they stand for: the
// same pixels, at most 2 levels apart per channel, on patterned backgrounds;
// the help overlay kept between frames against drawing it anew; pictures
// converted and decoded ahead against SDL's conversion and loading them when
// asked; a sound copied against the sound loaded.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "ui/help.hpp"

namespace {

// The pitch is in bytes, so the offset is applied before the cast. Callers may index the result up
// to the width, on surfaces of four bytes per pixel.
Uint32* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

SurfacePtr make_surface(int w, int h, Uint32 format) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    // EXPECT instead of ASSERT, because a GoogleTest ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_NE(s, nullptr) << SDL_GetError();
    return s;
}

SurfacePtr copy_of(SDL_Surface* s) {
    SurfacePtr copy(SDL_ConvertSurface(s, s->format, 0));
    EXPECT_NE(copy, nullptr) << SDL_GetError();
    // Blitted back as it is, opacity and all.
    SDL_SetSurfaceBlendMode(copy.get(), SDL_BLENDMODE_NONE);
    return copy;
}

// Stripes and ramps, so that every level of every channel is met somewhere.
void fill_pattern(SDL_Surface* s, int seed) {
    // The seed shifts red and blue, so different cases get different backgrounds. It may be
    // negative: the casts wrap modulo 256, and seed -500 gives red 12 at x = 0.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8 r = Uint8(x * 7 + seed), g = Uint8(y * 5 + x / 3),
                        b = Uint8((x ^ y) + seed);
            // On a format without an opacity channel SDL drops the last argument, so the same
            // pattern serves both target formats.
            row_of(s, y)[x] = SDL_MapRGBA(s->format, r, g, b, Uint8(x + y));
        }
}

// A picture with every opacity: transparent and opaque stretches among
// translucent pixels of varied colours.
SurfacePtr translucent_picture(int w, int h) {
    SurfacePtr p = make_surface(w, h, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A ramp that wraps at 256 spreads the opacities over the picture. The two rules after
            // it then override some pixels.
            Uint32 a = Uint32(x * 13 + y * 7) & 0xff;
            // Columns 0, 1 and 2 of every 11 become transparent but keep their colour, so code
            // that adds colour without regard to opacity 0 is found out.
            if (x % 11 < 3) a = 0;
            // Applied after the transparent columns and therefore stronger: row 4 and every ninth
            // row after it are opaque from end to end.
            if (y % 9 == 4) a = 255;
            // The word is packed by hand in ARGB8888 order, opacity in the top byte and blue in
            // the lowest, which fits the format the surface was made with.
            row_of(p.get(), y)[x] = a << 24 | Uint32(x * 29 & 0xff) << 16 |
                                    Uint32(y * 31 & 0xff) << 8 | Uint32((x + y) * 3 & 0xff);
        }
    // The blend mode makes a later blit use the opacities instead of copying them.
    SDL_SetSurfaceBlendMode(p.get(), SDL_BLENDMODE_BLEND);
    return p;
}

// The largest difference of a colour channel between two frames; the
// opacity byte too when the frames have one.
int max_difference(SDL_Surface* a, SDL_Surface* b) {
    int worst = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            SDL_Color ca, cb;
            // For formats without opacity SDL reports 255 for both frames, so that term is 0 and
            // the same function serves both kinds. The second frame must be at least as large as
            // the first.
            SDL_GetRGBA(row_of(a, y)[x], a->format, &ca.r, &ca.g, &ca.b, &ca.a);
            SDL_GetRGBA(row_of(b, y)[x], b->format, &cb.r, &cb.g, &cb.b, &cb.a);
            worst = std::max({worst, std::abs(ca.r - cb.r), std::abs(ca.g - cb.g),
                              std::abs(ca.b - cb.b), std::abs(ca.a - cb.a)});
        }
    return worst;
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
    // Rows are compared one at a time so that padding bytes between the width and the pitch play
    // no part. Whole words are compared, including a byte the format does not use.
    for (int y = 0; y < a->h; ++y)
        if (!std::equal(row_of(a, y), row_of(a, y) + a->w, row_of(b, y))) return false;
    return true;
}

// One format without an opacity channel and one with it, so a blend is checked both where the
// target's opacity does not exist and where it must be updated.
constexpr Uint32 TARGET_FORMATS[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

// Places that keep the picture inside, cut it at each edge, or miss.
const SDL_Point PLACES[] = {{37, 21},   {-17, -9}, {250, 170}, {-40, 150},
                            {180, -30}, {300, 10}, {-500, 0},  {0, 0}};

// Holds the program state for the length of one test; tests that need a target of their own create
// it next to the screen.
class FastDrawingTest : public ::testing::Test {
protected:
    test_support::ProgramState state;
};

// Every picture kind is drawn at every place on both target formats: 7 x 8 x 2 = 112 comparisons
// of base::blit with SDL_BlitSurface.
TEST_F(FastDrawingTest, BlitGivesTheSdlBlitsPixels) {
    SurfacePtr rgb = make_surface(90, 60, SDL_PIXELFORMAT_RGB888);
    fill_pattern(rgb.get(), 99);
    SurfacePtr argb_plain = make_surface(90, 60, SDL_PIXELFORMAT_ARGB8888);
    fill_pattern(argb_plain.get(), 5);  // no blending: copied opacity and all
    SurfacePtr modulated = translucent_picture(70, 50);
    // The surface-wide opacity multiplies that of the pixel, so an opaque pixel is drawn at 150
    // and one of opacity 102 at 102 * 150/255 = 60.
    SDL_SetSurfaceAlphaMod(modulated.get(), 150);
    SurfacePtr keyed = make_surface(40, 40, SDL_PIXELFORMAT_RGB888);
    fill_pattern(keyed.get(), 3);
    // The key is the raw value of the top-left pixel. In this 40 x 40 pattern no other pixel has
    // it, so exactly one pixel must let the background through.
    SDL_SetColorKey(keyed.get(), SDL_TRUE, row_of(keyed.get(), 0)[0]);
    SurfacePtr sprite = assets::load_picture("images/munchbug_pink_left_fly2.png", nullptr);
    SurfacePtr aura = assets::load_picture("images/vignette3.png", nullptr);
    SurfacePtr translucent = translucent_picture(83, 57);
    struct Case {
        const char* name;
        SDL_Surface* picture;
    };
    const Case cases[] = {{"opaque, window format", rgb.get()},
                          {"ARGB8888 without blending", argb_plain.get()},
                          {"translucent", translucent.get()},
                          {"translucent at opacity 150", modulated.get()},
                          {"colour key", keyed.get()},
                          {"creature frame", sprite.get()},
                          {"aura frame", aura.get()}};
    for (Uint32 format : TARGET_FORMATS)
        for (const Case& c : cases)
            for (SDL_Point at : PLACES) {
                SCOPED_TRACE(testing::Message()
                             << c.name << " onto " << SDL_GetPixelFormatName(format) << " at "
                             << at.x << ", " << at.y);
                SurfacePtr fast = make_surface(320, 200, format);
                fill_pattern(fast.get(), at.x);
                SurfacePtr plain = copy_of(fast.get());
                base::blit(c.picture, fast.get(), at.x, at.y);
                // A blit reads only the corner from this rectangle and overwrites it with the
                // visible part, so it is built anew for each comparison.
                SDL_Rect place{at.x, at.y, 0, 0};
                SDL_BlitSurface(c.picture, nullptr, plain.get(), &place);
                // Fatal on purpose: after one mismatch the remaining combinations would mostly
                // repeat the same message.
                ASSERT_LE(max_difference(fast.get(), plain.get()), 2);
            }
}

// The clip rectangle belongs to the target, so a routine that writes pixels itself has to honour
// it as SDL does.
TEST_F(FastDrawingTest, BlitKeepsToTheClipRectangle) {
    SurfacePtr picture = translucent_picture(100, 100);
    for (Uint32 format : TARGET_FORMATS) {
        SurfacePtr fast = make_surface(200, 150, format);
        fill_pattern(fast.get(), 1);
        SurfacePtr plain = copy_of(fast.get());
        // The clip covers columns 30 to 119 and rows 20 to 89. A 100 x 100 picture at (10, 5)
        // loses 20 columns on the left and 15 rows at both top and bottom, while its right edge
        // fits.
        const SDL_Rect clip{30, 20, 90, 70};
        // Set after the copy was taken, and on both surfaces, so the two blits work under the same
        // limit.
        SDL_SetClipRect(fast.get(), &clip);
        SDL_SetClipRect(plain.get(), &clip);
        base::blit(picture.get(), fast.get(), 10, 5);
        SDL_Rect place{10, 5, 0, 0};
        SDL_BlitSurface(picture.get(), nullptr, plain.get(), &place);
        EXPECT_LE(max_difference(fast.get(), plain.get()), 2) << SDL_GetPixelFormatName(format);
    }
}

// The plain panel: a layer of the colour without per-pixel opacity, given
// the whole layer's opacity and blitted with blending.
void plain_layer(SDL_Surface* target, Rgb color, Uint8 opacity, SDL_Rect rect) {
    // A format without per-pixel opacity leaves the surface-wide value set below as the only one
    // in play.
    SurfacePtr layer = make_surface(rect.w, rect.h, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(layer.get(), nullptr, SDL_MapRGB(layer->format, color.r, color.g, color.b));
    SDL_SetSurfaceAlphaMod(layer.get(), opacity);
    SDL_SetSurfaceBlendMode(layer.get(), SDL_BLENDMODE_BLEND);
    // The blit changes the rectangle it is given; here that is the function's own copy.
    SDL_BlitSurface(layer.get(), nullptr, target, &rect);
}

TEST_F(FastDrawingTest, LayerMatchesAnSdlLayerAtItsOpacity) {
    struct Case {
        Rgb color;
        Uint8 opacity;
        SDL_Rect rect;
    };
    // The opacities include 0, which must change nothing, and 1 and 254, where rounding mistakes
    // show most easily. Several rectangles run past the edges of the frame.
    const Case cases[] = {
        {ui::WHITE, 200, {400, 0, WIDTH, HEIGHT}},  // the help panel
        {{10, 20, 30}, 100, {-50, 300, 333, 77}},   // darker than most of what lies under
        {{200, 40, 250}, 1, {5, 5, 101, 3}},         {{0, 0, 0}, 254, {997, 790, 50, 50}},
        {{120, 130, 140}, 0, {0, 0, WIDTH, HEIGHT}},
    };
    for (Uint32 format : TARGET_FORMATS)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << ", opacity "
                                            << int(c.opacity) << " at " << c.rect.x);
            SurfacePtr fast = make_surface(WIDTH, HEIGHT, format);
            // The opacity doubles as the pattern's seed, so the cases do not all see the same
            // background.
            fill_pattern(fast.get(), c.opacity);
            SurfacePtr plain = copy_of(fast.get());
            ui::draw_layer_alpha(fast.get(), c.color, c.opacity, c.rect);
            plain_layer(plain.get(), c.color, c.opacity, c.rect);
            ASSERT_LE(max_difference(fast.get(), plain.get()), 2);
        }
}

using test_support::plain_text;

// Compares outlined text with the plain way on backgrounds whose opacity varies too, first freshly
// rendered and then again on the same background.
TEST_F(FastDrawingTest, OutlinedTextMatchesFiveBlitsAnywhere) {
    struct Case {
        const char* text;
        double size;
        Rgb color, ocolor;
        Point position;
    };
    const Case cases[] = {
        {"Играть", 75, {238, 155, 213}, {228, 75, 116}, {200, 100}},
        {"ЗАДАЧА", 20, ui::GOLD, ui::BLACK, {700, 25}},
        {"C жёлтой обводкой - следующая", 20, ui::WHITE, ui::BLACK, {700.5, 300}},
        {"129", 30, {0, 0, 0}, {255, 255, 255}, {500, 50}},
        {"Дальше", 30, {255, 180, 246}, {255, 121, 226}, {985, 799.5}},  // cut right and below
        {"Назад", 30, {238, 155, 213}, {228, 75, 116}, {10, 12}},        // cut left and above
        {"A", 30, {238, 135, 131}, {242, 99, 94}, {1.5, 1}},             // copies spaced unevenly
    };
    for (Uint32 format : TARGET_FORMATS)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " on " << SDL_GetPixelFormatName(format));
            SurfacePtr fast = make_surface(WIDTH, HEIGHT, format);
            fill_pattern(fast.get(), 7);
            SurfacePtr plain = copy_of(fast.get());
            // The text goes to base::screen, so the screen is pointed at the surface being
            // checked.
            base::screen = fast.get();
            // Twice: the second from the kept rendering.
            for (int pass = 0; pass < 2; ++pass) {
                // Keeps the background as it is before this pass, to be laid back between the two
                // passes.
                SurfacePtr before = copy_of(fast.get());
                ui::draw_outlined_text(c.text, c.size, c.color, c.ocolor, c.position);
                if (pass == 0) {
                    plain_text(plain.get(), c.text, c.size, c.color, c.ocolor, c.position);
                    ASSERT_LE(max_difference(fast.get(), plain.get()), 2);
                    // The copy does not blend, so this restores colour and opacity exactly. The
                    // second pass then starts where the first did, and the plain picture, drawn
                    // once, is right for both.
                    SDL_BlitSurface(before.get(), nullptr, fast.get(), nullptr);
                }
            }
            EXPECT_LE(max_difference(fast.get(), plain.get()), 2);
        }
}

// Adds what the help overlay needs: its five pictures, converted for the current screen, and the
// flag that shows it.
class FastDrawingHelpTest : public FastDrawingTest {
protected:
    void SetUp() override {
        SDL_Surface* frame = base::screen;
        // The array holds pointers to the global pictures, so assigning through it fills the
        // globals. Index 0 takes instruction1.jpg and index 4 instruction5.jpg.
        for (int i = 0; i < 5; ++i)
            *pictures_[i] =
                assets::load_picture("images/instruction" + std::to_string(i + 1) + ".jpg", frame);
        ui::show_instruction = true;
    }
    // The pictures are globals and would outlive the fixture, so they are released here.
    void TearDown() override {
        for (SurfacePtr* p : pictures_) p->reset();
    }
    SurfacePtr* const pictures_[5] = {&assets::instr1, &assets::instr2, &assets::instr3,
                                      &assets::instr4, &assets::instr5};
};

// The overlay as its steps lay it, each the plain way.
void plain_overlay(SDL_Surface* target) {
    // The order matters because the panel is translucent: it has to lie under the texts and the
    // picture, or it would fade them.
    plain_layer(target, ui::WHITE, 200, {400, 0, WIDTH, HEIGHT});
    // Labels are drawn at 1.5 times the button's own size, and both the letter and the outline
    // colour follow the hover flag.
    for (const auto& [key, b] : ui::instruction_buttons)
        plain_text(target, b.text, b.size * 1.5, b.hover ? b.hovered_color : b.default_color,
                   b.hover ? b.hovered_ocolor : b.default_ocolor, b.position);
    for (const ui::HelpLine& line : ui::help_page(ui::instruction_page))
        plain_text(target, line.text, 20, line.heading ? ui::GOLD : ui::WHITE, ui::BLACK,
                   {700, line.y});
    // Page 3 alone carries three extra letters, each in a colour pair of its own.
    if (ui::instruction_page == 3) {
        plain_text(target, "A", 30, {238, 135, 131}, {242, 99, 94}, {660, 137.5});
        plain_text(target, "S", 30, {88, 221, 67}, {65, 200, 44}, {700, 137.5});
        plain_text(target, "D", 30, {75, 191, 255}, {51, 173, 241}, {740, 137.5});
    }
    const SurfacePtr* pictures[] = {&assets::instr1, &assets::instr2, &assets::instr3,
                                    &assets::instr4, &assets::instr5};
    // Pages count from 1 and the array from 0, so page 5 takes the last picture and page 6 has
    // none.
    if (ui::instruction_page <= 5) {
        SDL_Rect at{490, 420, 0, 0};
        SDL_BlitSurface(pictures[ui::instruction_page - 1]->get(), nullptr, target, &at);
    }
}

// Goes through all six pages and compares the third frame in a row with the overlay laid step by
// step.
TEST_F(FastDrawingHelpTest, EveryPageMatchesItsPlainSteps) {
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        ui::instruction_page = page;
        fill_pattern(base::screen, page);
        SurfacePtr plain = copy_of(base::screen);
        // The second and third frames come from what the first one kept.
        for (int frame = 0; frame < 3; ++frame) {
            // The background is painted again before each frame. Otherwise the translucent panel
            // would land on the previous overlay, and what lies beneath would no longer be the
            // same as before.
            fill_pattern(base::screen, page);
            ui::draw_instruction();
        }
        plain_overlay(plain.get());
        ASSERT_LE(max_difference(base::screen, plain.get()), 2);
    }
}

// Guards the condition for reusing the overlay: a change of the background, page, button or
// picture between two frames must show in the second one.
TEST_F(FastDrawingHelpTest, AKeptOverlayIsRedrawnWhenAnythingItShowsChanges) {
    // Each change comes between two frames; the second frame must be what
    // drawing the overlay anew, on another frame, gives.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and reach what
        // they change through globals or the frame passed in.
        void (*change)(SDL_Surface* frame);
    };
    // XOR with a nonzero mask is certain to alter the pixel, whatever the pattern holds there. The
    // panel begins at column 400, so the cases touch its first and last pixel, one within, and
    // column 399 just outside.
    const Case cases[] = {
        {"nothing", [](SDL_Surface*) {}},
        {"one pixel under the panel", [](SDL_Surface* f) { row_of(f, 123)[777] ^= 0x00010203; }},
        {"the last pixel under the panel",
         [](SDL_Surface* f) { row_of(f, HEIGHT - 1)[WIDTH - 1] ^= 0x00ffffff; }},
        {"the first pixel under the panel",
         [](SDL_Surface* f) { row_of(f, 0)[400] ^= 0x00800000; }},
        {"a pixel left of the panel", [](SDL_Surface* f) { row_of(f, 400)[399] ^= 0x00ffffff; }},
        {"the page", [](SDL_Surface*) { ui::instruction_page = 2; }},
        {"the lit page button", [](SDL_Surface*) { ui::button("NEXT_PAGE").hover = true; }},
        {"a page button's label",
         [](SDL_Surface*) { ui::button("PREVIOUS_PAGE").change_text("Назад!"); }},
        {"the page's picture",
         [](SDL_Surface* f) {
             // The global pointer stays the same object while the surface it holds is replaced, so
             // the change has to be noticed through the surface.
             assets::instr1 = assets::load_picture("images/instruction5.jpg", f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave behind another page, a lit button or a new label, so the menu is set
        // up again before each one.
        ui::init_menu();
        ui::show_instruction = true;
        // Called by hand to reload all five pictures, which undoes the swap made by the picture
        // case.
        SetUp();
        SDL_Surface* frame = base::screen;
        fill_pattern(frame, 11);
        ui::draw_instruction();
        // Puts back exactly what lay under the first overlay, so the change made next is the only
        // difference between the two frames.
        fill_pattern(frame, 11);
        c.change(frame);
        // Taken after the change and before the overlay, since this is the background the fresh
        // drawing must start from.
        SurfacePtr under = copy_of(frame);
        ui::draw_instruction();

        SurfacePtr fresh = copy_of(under.get());
        base::screen = fresh.get();
        ui::draw_instruction();
        // Put back before the assertion, which leaves the function on failure and frees the
        // surface the screen would still point to.
        base::screen = frame;
        // Both frames come from the same drawing code, so they must agree bit for bit.
        ASSERT_TRUE(same_pixels(frame, fresh.get()));
    }
}

// Runs a test body inside a copy of the run folder, with some images left out.
class RunFolder {
public:
    // Builds the folder and then enters it. The images folder is a real one holding a link per
    // file, so single files can be left out and new ones written without touching the original
    // folder.
    explicit RunFolder(const std::vector<std::string>& left_out)
        : old_(std::filesystem::current_path()) {
        namespace fs = std::filesystem;
        // mkdtemp replaces the six X characters in place, so the name must be a writable array and
        // not a string literal.
        char name[] = "/tmp/zumbelo-run-XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directory(root_ / "images");
        // The old folder's path is absolute, so the links made from its entries still lead to the
        // files after the current folder changes.
        for (const auto& entry : fs::directory_iterator(old_ / "images")) {
            const std::string file = entry.path().filename().string();
            if (std::find(left_out.begin(), left_out.end(), file) == left_out.end())
                fs::create_symlink(entry.path(), root_ / "images" / file);
        }
        fs::create_directory_symlink(old_ / "sounds", root_ / "sounds");
        fs::create_directory_symlink(old_ / "fonts", root_ / "fonts");
        // Comes last, once everything a relative path may ask for is in place.
        fs::current_path(root_);
    }
    ~RunFolder() {
        // The process leaves the folder before it is deleted. remove_all deletes the links
        // themselves and does not follow them, so the real images, sounds and fonts remain.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(root_);
    }
    // A copy would have a second destructor deleting the same folder, so copying is ruled out.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    // The old path is declared first and so is recorded before the constructor body changes the
    // current folder.
    std::filesystem::path old_, root_;
};

// Brings up SDL video and a mixer for tests that load the whole catalogue, and takes them down in
// reverse order.
class FastDrawingCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mixer = std::make_unique<test_support::Mixer>();
        ASSERT_TRUE(mixer->ok());
    }
    void TearDown() override {
        // The catalogue goes first, while the mixer its sounds were loaded with still exists;
        // video is shut down last.
        assets::unload_catalogue();
        mixer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A sound carries just an id, and the mixer's table turns it into the SDL_mixer chunk whose
    // samples can be compared. The chunk stays the table's property.
    const Mix_Chunk* chunk(const assets::Sound& sound) { return mixer->sounds().chunk(sound.id()); }
    std::unique_ptr<test_support::Mixer> mixer;
};

// Three stems with numbers 1 to 8 make 24 names, from vignette1.png to vignette_shrink8.png,
// without the images/ folder.
std::vector<std::string> aura_files() {
    std::vector<std::string> files;
    for (const char* stem : {"vignette", "vignette_push", "vignette_shrink"})
        for (int i = 1; i <= 8; ++i) files.push_back(stem + std::to_string(i) + ".png");
    return files;
}

TEST_F(FastDrawingCatalogueTest, AuraPicturesDecodedAheadAreThePicturesLoadedWhenAsked) {
    assets::load_catalogue(nullptr);
    // Asked for out of order too, so some are taken before the worker reaches them.
    std::vector<std::string> files = aura_files();
    // Only the first half is reversed, so the requests begin with vignette_push4.png, go back to
    // vignette1.png and then continue upwards from vignette_push5.png.
    std::reverse(files.begin(), files.begin() + 12);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Picture ahead = assets::shared_picture("images/" + file);
        SurfacePtr loaded = assets::load_picture("images/" + file, nullptr);
        // Format and size are fatal checks because the pixel comparison below reads the second
        // picture by the dimensions of the first.
        ASSERT_EQ(ahead->format->format, loaded->format->format);
        ASSERT_EQ(ahead->w, loaded->w);
        ASSERT_EQ(ahead->h, loaded->h);
        SDL_BlendMode a = SDL_BLENDMODE_NONE, b = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(ahead.get(), &a);
        SDL_GetSurfaceBlendMode(loaded.get(), &b);
        EXPECT_EQ(a, b);
        EXPECT_TRUE(same_pixels(ahead.get(), loaded.get()));
        // Compares the pointers, not the pixels: a second request must hand out the same surface
        // and not decode the file again.
        EXPECT_EQ(assets::shared_picture("images/" + file), ahead);  // shared from then on
    }
}

// A picture decoded ahead may fail long before anyone wants it. Loading the catalogue must still
// succeed, the other auras must be available, and the request for the absent one must give the
// error that loading it directly gives.
TEST_F(FastDrawingCatalogueTest, AMissingAuraPictureFailsOnlyWhenAskedFor) {
    const char* const cases[] = {"vignette1.png", "vignette_push5.png", "vignette_shrink8.png"};
    for (const char* missing : cases) {
        SCOPED_TRACE(missing);
        RunFolder folder({missing});
        const std::string path = std::string("images/") + missing;
        std::string expected;
        try {
            assets::load_picture(path, nullptr);
        } catch (const GameFileError& e) {
            expected = e.what();
        }
        // Also covers the case where no error was thrown: the expected text would then be empty
        // and could not contain the path.
        ASSERT_NE(expected.find(path), std::string::npos) << expected;
        ASSERT_NO_THROW(assets::load_catalogue(nullptr));
        for (const std::string& file : aura_files()) {
            if (file == missing) {
                try {
                    assets::shared_picture(path);
                    // Not fatal, so the remaining files are still checked and the catalogue is
                    // unloaded at the end of the round.
                    ADD_FAILURE() << "no error for " << path;
                } catch (const GameFileError& e) {
                    EXPECT_EQ(e.what(), expected);
                }
            } else {
                EXPECT_NE(assets::shared_picture("images/" + file), nullptr);
            }
        }
        // Unloaded while the temporary folder still exists, and before the next round loads the
        // catalogue again from another one.
        assets::unload_catalogue();
    }
}

// What load_picture gave before it converted pixels itself: SDL's conversion.
SurfacePtr sdl_converted(const std::string& path, const SDL_Surface* target) {
    SurfacePtr raw(IMG_Load(path.c_str()));
    EXPECT_NE(raw, nullptr) << IMG_GetError();
    // A palette counts as opacity because its entries may be transparent even though the format
    // has no opacity mask.
    const bool has_alpha = raw->format->Amask != 0 || raw->format->palette != nullptr;
    // Only an opaque picture takes the target's format. One with opacity, or one loaded without a
    // target, becomes ARGB8888, since a window format may have no room for opacity.
    SurfacePtr out(target && !has_alpha
                       ? SDL_ConvertSurface(raw.get(), target->format, 0)
                       : SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (has_alpha) SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    return out;
}

// Every 32-bit word, the spare byte of XRGB included, and how it blends.
void expect_same_picture(SDL_Surface* a, SDL_Surface* b) {
    // A fatal check returns from this helper alone and the caller goes on. It is enough to keep
    // the pixel comparison from reading past a smaller picture.
    ASSERT_EQ(a->format->format, b->format->format);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    SDL_BlendMode ma = SDL_BLENDMODE_NONE, mb = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(a, &ma);
    SDL_GetSurfaceBlendMode(b, &mb);
    EXPECT_EQ(ma, mb);
    EXPECT_TRUE(same_pixels(a, b));
}

TEST_F(FastDrawingCatalogueTest, PicturesAreConvertedAsSdlConvertsThem) {
    // Small pictures of every width modulo 4 too: a JPEG row of RGB24 may
    // end exactly at its pitch, where a word read of the last pixel overruns.
    RunFolder folder({});
    // Large and small files from the game, both JPEG and PNG; the loop below adds twelve small
    // ones made on the spot.
    std::vector<std::string> paths = {"images/main_menu.jpg", "images/instruction3.jpg",
                                      "images/background_mask.png", "images/vignette_push4.png",
                                      "images/zindi_up_left2.png"};
    // A row of RGB24 takes three bytes per pixel: width 4 fills 12 bytes, a multiple of 4 with no
    // padding, while width 1 takes 3 bytes and leaves one spare.
    for (int w = 1; w <= 4; ++w) {
        SurfacePtr rgb = make_surface(w, 3, SDL_PIXELFORMAT_RGB888);
        fill_pattern(rgb.get(), w);
        // Converted to RGB24 first so that the PNG is written without an opacity channel and loads
        // as an opaque picture.
        SurfacePtr rgb24(SDL_ConvertSurfaceFormat(rgb.get(), SDL_PIXELFORMAT_RGB24, 0));
        const std::string png = "images/rgb" + std::to_string(w) + ".png";
        ASSERT_EQ(IMG_SavePNG(rgb24.get(), png.c_str()), 0) << IMG_GetError();
        const std::string jpg = "images/rgb" + std::to_string(w) + ".jpg";
        ASSERT_EQ(IMG_SaveJPG(rgb.get(), jpg.c_str(), 90), 0) << IMG_GetError();
        SurfacePtr rgba = translucent_picture(w, 3);
        const std::string alpha = "images/rgba" + std::to_string(w) + ".png";
        ASSERT_EQ(IMG_SavePNG(rgba.get(), alpha.c_str()), 0) << IMG_GetError();
        paths.insert(paths.end(), {png, jpg, alpha});
    }
    for (Uint32 format : TARGET_FORMATS) {
        SurfacePtr window = make_surface(8, 8, format);
        // Each file is loaded both without a target and for a window, because the choice of the
        // final format depends on it. The casts give the list one common type.
        for (const SDL_Surface* target : {static_cast<const SDL_Surface*>(nullptr),
                                          static_cast<const SDL_Surface*>(window.get())}) {
            for (const std::string& path : paths) {
                SCOPED_TRACE(path + " for " +
                             (target ? SDL_GetPixelFormatName(format) : "no window"));
                SurfacePtr fast = assets::load_picture(path, target);
                SurfacePtr plain = sdl_converted(path, target);
                expect_same_picture(fast.get(), plain.get());
            }
        }
    }
}

// Loads the catalogue once for a window and compares a selection of its pictures with the same
// files loaded one by one.
TEST_F(FastDrawingCatalogueTest, CataloguePicturesDecodedOnEitherThreadAreThePicturesLoaded) {
    SurfacePtr window = make_surface(WIDTH, HEIGHT, SDL_PIXELFORMAT_RGB888);
    assets::load_catalogue(window.get());
    // Holds pointers to the global pictures, so they are looked up after the catalogue has filled
    // them.
    const std::pair<const SurfacePtr*, const char*> cases[] = {
        {&assets::bg_main_menu, "images/main_menu.jpg"},
        {&assets::bg_game, "images/background.jpg"},
        {&assets::bg_win, "images/win_screen.jpg"},
        {&assets::bg_lose, "images/lose_screen.jpg"},
        {&assets::bg_curtain, "images/curtain.jpg"},
        {&assets::instr1, "images/instruction1.jpg"},
        {&assets::instr5, "images/instruction5.jpg"},
    };
    for (const auto& [picture, path] : cases) {
        SCOPED_TRACE(path);
        expect_same_picture(picture->get(), assets::load_picture(path, window.get()).get());
    }
    // The walk mask stays in the format the walk test reads.
    SCOPED_TRACE("images/background_mask.png");
    // Loaded here without a target although the catalogue was given a window: the comparison fails
    // if the mask had been converted to the window's format.
    expect_same_picture(assets::bg_game_mask.get(),
                        assets::load_picture("images/background_mask.png", nullptr).get());
}

// With several files absent the error must not depend on which thread gets to its file first.
TEST_F(FastDrawingCatalogueTest, TheFirstMissingPictureInCatalogueOrderIsTheOneReported) {
    // The later ones may be decoded first, on the other thread.
    const std::vector<std::vector<std::string>> cases = {
        {"curtain.jpg", "instruction4.jpg"},
        {"main_menu.jpg", "instruction5.jpg", "vignette1.png"},
        {"instruction2.jpg", "instruction3.jpg"},
    };
    // The first name in each list is the one expected in the error; the names after it are the
    // decoys.
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.front());
        RunFolder folder(missing);
        try {
            assets::load_catalogue(nullptr);
            ADD_FAILURE() << "the catalogue loaded";
        } catch (const GameFileError& e) {
            EXPECT_NE(std::string(e.what()).find("images/" + missing.front()), std::string::npos)
                << e.what();
        }
        // A load that threw may already have filled part of the catalogue, so it is emptied before
        // the next round.
        assets::unload_catalogue();
    }
}

// Compares the hover and click sounds with the note files they stand for, sample by sample and in
// volume.
TEST_F(FastDrawingCatalogueTest, TheButtonSoundsAreCopiesOfTheirNotes) {
    assets::load_catalogue(nullptr);
    const std::pair<const assets::Sound*, const char*> cases[] = {
        {assets::hover_sound.get(), "sounds/e4.ogg"}, {assets::click_sound.get(), "sounds/g4.ogg"}};
    for (const auto& [sound, path] : cases) {
        SCOPED_TRACE(path);
        assets::Sound loaded(path);
        const Mix_Chunk* a = chunk(*sound);
        const Mix_Chunk* b = chunk(loaded);
        // The length is in bytes and is checked first, since the comparison below runs over the
        // second buffer by the length of the first.
        ASSERT_EQ(a->alen, b->alen);
        EXPECT_TRUE(std::equal(a->abuf, a->abuf + a->alen, b->abuf));
        EXPECT_EQ(a->volume, b->volume);
    }
    // Each frees its own samples.
    EXPECT_NE(chunk(*assets::hover_sound)->abuf, chunk(assets::note_sound("e4"))->abuf);
}

}  // namespace
