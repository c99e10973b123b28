// Build-time asset tool: draws every picture and synthesises every sound the
// game opens, into <outdir>/images, <outdir>/sounds and <outdir>/fonts.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/aura.hpp"
#include "tools/canvas.hpp"
#include "tools/characters.hpp"
#include "tools/font.hpp"
#include "tools/help_pictures.hpp"
#include "tools/icons.hpp"
#include "tools/scenery.hpp"
#include "tools/screens.hpp"
#include "tools/sounds.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int CURTAIN_WIDTH = 820;  // a little over 800 so the halves overlap when closed
constexpr int CURTAIN_HEIGHT = 800;

// Ties a value the painter understands to the piece of text that goes into the file name. A
// changed name changes the files written.
struct FacingName {
    art::Facing facing;
    const char* name;
};
constexpr FacingName FACINGS[] = {{art::Facing::DownLeft, "down_left"},
                                  {art::Facing::DownRight, "down_right"},
                                  {art::Facing::UpLeft, "up_left"},
                                  {art::Facing::UpRight, "up_right"}};

struct BugName {
    art::BugColour colour;
    const char* name;
};
constexpr BugName BUG_COLOURS[] = {{art::BugColour::Blue, "blue"},
                                   {art::BugColour::Pink, "pink"},
                                   {art::BugColour::Yellow, "yellow"},
                                   {art::BugColour::Brown, "brown"}};

struct AuraName {
    art::AuraStage stage;
    const char* prefix;
};
constexpr AuraName AURA_STAGES[] = {{art::AuraStage::Push, "vignette_push"},
                                    {art::AuraStage::Loop, "vignette"},
                                    {art::AuraStage::Shrink, "vignette_shrink"}};

using ScreenPainter = void (*)(cairo_t*);
// Works for painters that need nothing but a context; the curtain and the help pages take further
// arguments and are handled separately in make_screens.
struct ScreenFile {
    ScreenPainter paint;
    const char* name;
};
constexpr ScreenFile SCREENS[] = {{art::draw_main_menu, "main_menu.jpg"},
                                  {art::draw_game_map, "background.jpg"},
                                  {art::draw_win_screen, "win_screen.jpg"},
                                  {art::draw_lose_screen, "lose_screen.jpg"}};

// Painters count frames from 0 and file names from 1: step 0 facing down left becomes
// zindi_down_left1.png, and phase 0 of a blue bug facing right becomes
// munchbug_blue_right_fly1.png. A new canvas per frame keeps one pose from showing through the
// next.
void make_characters(const fs::path& images) {
    for (const FacingName& f : FACINGS)
        for (int step = 0; step < art::WALK_FRAMES; ++step) {
            art::Canvas canvas(art::ZINDI_WIDTH, art::ZINDI_HEIGHT);
            art::draw_zindi(canvas.cr(), f.facing, step);
            canvas.save_png(images /
                            ("zindi_" + std::string(f.name) + std::to_string(step + 1) + ".png"));
        }
    for (const BugName& b : BUG_COLOURS)
        for (bool right : {false, true})
            for (int phase = 0; phase < art::WING_FRAMES; ++phase) {
                art::Canvas canvas(art::MUNCHBUG_WIDTH, art::MUNCHBUG_HEIGHT);
                art::draw_munchbug(canvas.cr(), b.colour, right, phase);
                canvas.save_png(images / ("munchbug_" + std::string(b.name) +
                                          (right ? "_right_fly" : "_left_fly") +
                                          std::to_string(phase + 1) + ".png"));
            }
}

void make_aura(const fs::path& images) {
    for (const AuraName& a : AURA_STAGES)
        for (int frame = 0; frame < art::AURA_FRAMES; ++frame) {
            art::Canvas canvas(art::AURA_SIZE, art::AURA_SIZE);
            art::draw_aura(canvas.cr(), a.stage, frame);
            canvas.save_png(images / (a.prefix + std::to_string(frame + 1) + ".png"));
        }
}

void make_screens(const fs::path& images) {
    for (const ScreenFile& s : SCREENS) {
        art::Canvas canvas(art::SCREEN_WIDTH, art::SCREEN_HEIGHT);
        s.paint(canvas.cr());
        canvas.save_jpg(images / s.name);
    }
    // The mask has the same size as the screens, so a pixel in it speaks for the same pixel of
    // background.jpg. It is saved as PNG because JPEG's lossy compression would smear greys along
    // its hard black and white edges.
    art::Canvas mask(art::SCREEN_WIDTH, art::SCREEN_HEIGHT);
    art::draw_walk_mask(mask.cr());
    mask.save_png(images / "background_mask.png");

    art::Canvas curtain(CURTAIN_WIDTH, CURTAIN_HEIGHT);
    art::draw_curtain(curtain.cr(), CURTAIN_WIDTH, CURTAIN_HEIGHT);
    curtain.save_jpg(images / "curtain.jpg");

    // Pages start at 1 both for the painter and in the file names, so the number is passed on
    // without a shift.
    for (int page = 1; page <= art::HELP_PAGES; ++page) {
        art::Canvas help(art::HELP_WIDTH, art::HELP_HEIGHT);
        art::draw_help_picture(help.cr(), page);
        help.save_jpg(images / ("instruction" + std::to_string(page) + ".jpg"));
    }
}

}  // namespace

// Exits with 2 when the output folder is not given as the single argument, with 1 when a step
// throws, and with 0 when all went through.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        fs::path out = argv[1];
        // These folders come first because the functions below write straight into them. Folders
        // that exist already are fine. The icons folder is absent here since make_icons and
        // make_web_icons create their own.
        fs::create_directories(out / "images");
        fs::create_directories(out / "sounds");
        fs::create_directories(out / "fonts");
        make_characters(out / "images");
        make_aura(out / "images");
        make_screens(out / "images");
        audio::make_sounds(out / "sounds");
        art::make_icons(out / "icons");
        art::make_web_icons(out / "icons" / "web");
        // Goes into images, not icons, and relies on that folder having been made above.
        art::make_window_icon(out / "images" / "icon.png");
        art::copy_font_with_space(FONT_SOURCE, out / "fonts" / "wellwaitfree.ttf", 0.5);
        // cairo's text keeps font caches for the whole process; give them back
        // so leak checkers see a clean exit.
        cairo_debug_reset_static_data();
        // Fontconfig is closed after cairo, whose font caches may still hold fontconfig objects
        // until the reset above lets them go.
        FcFini();
    } catch (const std::exception& e) {
        // The first failure ends the run; files written before it stay in the output folder.
        std::fprintf(stderr, "zumbelo_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
