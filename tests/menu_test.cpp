// The menu's buttons and mouse handlers: hit rectangles, hover, clicks with
// their sounds in every screen state and curtain phase, and the settings.
#include "ui/menu.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "test_support.hpp"
#include "world/characters.hpp"

namespace {

// Points inside the buttons' hit rectangles, and one outside them all.
constexpr SDL_Point PLAY{200, 60}, EASY{200, 180}, AUTO{200, 230}, ONE_KEY{200, 285},
    LOUDER{125, 360}, QUIETER{275, 360}, HELP{200, 430}, NEXT{900, 775}, PREVIOUS{500, 775},
    NOWHERE{600, 500};

// A short silent WAV, enough to make a sound object.
std::string write_blip() {
    // The 64 value-initialised samples are all zero, which makes the file silent; the returned
    // string is the path the sounds are loaded from.
    return test_support::write_wav("menu_blip", std::vector<Sint16>(64));
}

// The animator gets a single blank 64 by 70 frame under DOWN_RIGHT, the key it also starts on.
// SDL_FreeSurface is handed over as the deleter, so the surface is freed along with the Picture.
// The caller owns the result.
std::unique_ptr<world::Zindi> standing_zindi() {
    Picture picture(SDL_CreateRGBSurfaceWithFormat(0, 64, 70, 32, SDL_PIXELFORMAT_ARGB8888),
                    SDL_FreeSurface);
    world::Animator animator({{"DOWN_RIGHT", world::Animation({picture}, 1.2)}}, "DOWN_RIGHT");
    return std::make_unique<world::Zindi>(animator, 60, 500, 400, std::array<int, 2>{1, 1});
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mixer comes first because SDL_mixer loads sounds only once an audio device is open.
        mixer = std::make_unique<test_support::Mixer>();
        // If this fails, googletest skips the test body but still calls TearDown, where resetting
        // the unset pointers does nothing.
        ASSERT_TRUE(mixer->ok());
        std::string blip = write_blip();
        assets::hover_sound = std::make_unique<assets::Sound>(blip);
        assets::click_sound = std::make_unique<assets::Sound>(blip);
        forget_sounds();
    }
    void TearDown() override {
        world::zindi.reset();
        // The sounds go before the mixer, the reverse of SetUp, because SDL_mixer's chunks have to
        // be freed while the audio device is still open.
        assets::hover_sound.reset();
        assets::click_sound.reset();
        mixer.reset();
    }

    std::unique_ptr<test_support::Mixer> mixer;

    // Playing a blip sets the sound's volume to the program's, so a sound
    // still at this mark has not been played since forget_sounds().
    static constexpr double MARK = 0.123;
    void forget_sounds() {
        assets::hover_sound->set_volume(MARK);
        assets::click_sound->set_volume(MARK);
    }
    // The inequality needs get_volume to return the very double that was set. Rounded to
    // SDL_mixer's 128 steps, 0.123 would come back as 16 / 128 = 0.125 and the sound would seem
    // played. The program's volume must not be 0.123 either, or a played sound would go unnoticed.
    bool hovered_sound() const { return assets::hover_sound->get_volume() != MARK; }
    bool clicked_sound() const { return assets::click_sound->get_volume() != MARK; }

    test_support::ProgramState state;
};

// Button widths grow with the character count, so counting bytes would double the width of a
// Cyrillic word: Играть is 6 characters but 12 bytes in UTF-8.
TEST(ButtonTest, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        int characters;
    };
    const Case cases[] = {{"", 0},
                          {"Play", 4},
                          {"Играть", 6},
                          {"ё", 1},
                          {"Проще (выкл)", 12},
                          {"Одинарный (вкл)", 15},
                          {"\xF0\x9F\x8E\xB5 a", 3}};  // a four-byte character
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::count_characters(c.text), c.characters);
    }
}

// The rectangles follow from position, size and text: width is characters times size, height is
// 1.5 times size with the half dropped, centred on position.x with the bottom edge at position.y.
// EASY_MODE when off has 12 characters at size 25, so it is 300 by 37, from x 200 - 150 = 50 and y
// 200 - 37 = 163. When on it has 11, so it is 275 wide and x becomes 200 - 137 = 63.
TEST_F(MenuTest, HitRectanglesForEveryText) {
    struct Case {
        const char* key;
        const char* text;  // null: the text it starts with
        SDL_Rect rect;
    };
    const Case cases[] = {
        {"PLAY", nullptr, {50, 25, 300, 75}},
        {"EASY_MODE", nullptr, {50, 163, 300, 37}},
        {"AUTO_PLAY", nullptr, {63, 213, 275, 37}},
        {"ONE_KEY", nullptr, {40, 270, 320, 30}},
        {"LOUDER", nullptr, {50, 338, 150, 37}},
        {"QUIETER", nullptr, {225, 338, 100, 37}},
        {"INSTRUCTION", nullptr, {75, 413, 250, 37}},
        {"NEXT_PAGE", nullptr, {840, 760, 120, 30}},
        {"PREVIOUS_PAGE", nullptr, {450, 760, 100, 30}},
        {"EASY_MODE", "Проще (вкл)", {63, 163, 275, 37}},
        {"AUTO_PLAY", "Авто (вкл)", {75, 213, 250, 37}},
        {"ONE_KEY", "Одинарный (вкл)", {50, 270, 300, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << (c.text ? c.text : ""));
        // Each case starts from the initial labels, so a text changed by an earlier row cannot
        // affect it. The reference is taken afterwards, since refilling the tables could leave an
        // older one dangling.
        ui::init_menu();
        ui::Button& b = ui::button(c.key);
        if (c.text) b.change_text(c.text);
        EXPECT_EQ(b.collision.x, c.rect.x);
        EXPECT_EQ(b.collision.y, c.rect.y);
        EXPECT_EQ(b.collision.w, c.rect.w);
        EXPECT_EQ(b.collision.h, c.rect.h);
        // Left and top edges inside, right and bottom edges outside.
        const SDL_Rect& r = c.rect;
        EXPECT_TRUE(b.collidepoint({r.x, r.y}));
        EXPECT_TRUE(b.collidepoint({r.x + r.w - 1, r.y + r.h - 1}));
        EXPECT_FALSE(b.collidepoint({r.x - 1, r.y}));
        EXPECT_FALSE(b.collidepoint({r.x, r.y - 1}));
        EXPECT_FALSE(b.collidepoint({r.x + r.w, r.y}));
        EXPECT_FALSE(b.collidepoint({r.x, r.y + r.h}));
    }
}

TEST_F(MenuTest, ButtonsInTableOrderWithTheirLabels) {
    struct Case {
        const char* key;
        const char* text;
        Point position;
        double size;
    };
    const Case cases[] = {
        {"PLAY", "Играть", {200, 100}, 50},
        {"EASY_MODE", "Проще (выкл)", {200, 200}, 25},
        {"AUTO_PLAY", "Авто (выкл)", {200, 250}, 25},
        {"ONE_KEY", "Одинарный (выкл)", {200, 300}, 20},
        {"LOUDER", "Громче", {125, 375}, 25},
        {"QUIETER", "Тише", {275, 375}, 25},
        {"INSTRUCTION", "Как играть", {200, 450}, 25},
        {"NEXT_PAGE", "Дальше", {900, 790}, 20},
        {"PREVIOUS_PAGE", "Назад", {500, 790}, 20},
    };
    std::vector<std::pair<std::string, ui::Button>> all = ui::buttons;
    all.insert(all.end(), ui::instruction_buttons.begin(), ui::instruction_buttons.end());
    // Stops the test before the loop, which would read past the end of cases if a table had grown.
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(all[i].first, c.key);
        EXPECT_EQ(all[i].second.text, c.text);
        EXPECT_DOUBLE_EQ(all[i].second.position.x, c.position.x);
        EXPECT_DOUBLE_EQ(all[i].second.position.y, c.position.y);
        EXPECT_DOUBLE_EQ(all[i].second.size, c.size);
        EXPECT_FALSE(all[i].second.hover);
    }
}

// Overlapping rectangles would let one press reach two buttons. The page buttons are checked
// together with the menu's because both can be pressed while the help is shown.
TEST_F(MenuTest, NoTwoRectanglesOverlapInAnyText) {
    const std::pair<const char*, const char*> toggled[] = {
        {"EASY_MODE", "Проще (вкл)"}, {"AUTO_PLAY", "Авто (вкл)"}, {"ONE_KEY", "Одинарный (вкл)"}};
    // The bits of on choose which toggles carry their second text: 5 is binary 101, so EASY_MODE
    // and ONE_KEY are switched and AUTO_PLAY is not. The eight values cover every combination.
    for (int on = 0; on < 8; ++on) {
        ui::init_menu();
        for (int k = 0; k < 3; ++k)
            if (on & (1 << k)) ui::button(toggled[k].first).change_text(toggled[k].second);
        std::vector<SDL_Rect> rects;
        for (const auto& [key, b] : ui::buttons) rects.push_back(b.collision);
        for (const auto& [key, b] : ui::instruction_buttons) rects.push_back(b.collision);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(SDL_HasIntersection(&rects[i], &rects[j]))
                    << on << ": " << i << ", " << j;
    }
}

TEST_F(MenuTest, MouseDownByStateCurtainAndOverlay) {
    // Each row gives the state before one press and what must hold after it. Together they fix the
    // rules: only the left button counts; in the menu a press on a shown button clicks even while
    // the curtain moves, but acts only when it is still; on the win and lose screens a press
    // closes a still curtain, on a button or not; in the game it sets Zindi walking, even where a
    // menu button would be.
    struct Case {
        const char* what;
        const char* state;
        // -1 closes, 1 opens, and 0 means the curtain is at rest, which a press needs in order to
        // act.
        int curtain;
        bool overlay;
        int page;
        SDL_Point point;
        // SDL's numbering: 1 is left, 2 middle, 3 right.
        int button;
        // What follows.
        bool click_sound;
        int curtain_after;
        bool overlay_after;
        int page_after;
        int easy_add_after;
        bool walking_after;  // Zindi starts standing
    };
    const Case cases[] = {
        {"PLAY closes the curtain", "Menu", 0, false, 1, PLAY, 1, true, -1, false, 1, 0, false},
        {"EASY_MODE switches", "Menu", 0, false, 1, EASY, 1, true, 0, false, 1, 10, false},
        {"closing curtain: sound only", "Menu", -1, false, 1, EASY, 1, true, -1, false, 1, 0,
         false},
        {"opening curtain: sound only", "Menu", 1, false, 1, PLAY, 1, true, 1, false, 1, 0, false},
        {"right button", "Menu", 0, false, 1, PLAY, 3, false, 0, false, 1, 0, false},
        {"middle button", "Menu", 0, false, 1, EASY, 2, false, 0, false, 1, 0, false},
        {"outside every button", "Menu", 0, false, 1, NOWHERE, 1, false, 0, false, 1, 0, false},
        {"next page", "Menu", 0, true, 1, NEXT, 1, true, 0, true, 2, 0, false},
        {"next on the last page", "Menu", 0, true, 6, NEXT, 1, true, 0, true, 6, 0, false},
        {"previous page", "Menu", 0, true, 3, PREVIOUS, 1, true, 0, true, 2, 0, false},
        {"previous on the first page", "Menu", 0, true, 1, PREVIOUS, 1, true, 0, true, 1, 0, false},
        {"next with the help hidden", "Menu", 0, false, 1, NEXT, 1, false, 0, false, 1, 0, false},
        {"next while the curtain moves", "Menu", 1, true, 2, NEXT, 1, true, 1, true, 2, 0, false},
        {"help reopens on the page last shown", "Menu", 0, false, 4, HELP, 1, true, 0, true, 4, 0,
         false},
        {"help closes", "Menu", 0, true, 4, HELP, 1, true, 0, false, 4, 0, false},
        {"menu buttons work beside the help", "Menu", 0, true, 3, EASY, 1, true, 0, true, 3, 10,
         false},
        {"win screen, on a button", "Win", 0, false, 1, PLAY, 1, false, -1, false, 1, 0, false},
        {"lose screen, anywhere", "Lose", 0, false, 1, NOWHERE, 1, false, -1, false, 1, 0, false},
        {"lose screen, curtain moving", "Lose", 1, false, 1, NOWHERE, 1, false, 1, false, 1, 0,
         false},
        {"win screen, right button", "Win", 0, false, 1, NOWHERE, 3, false, 0, false, 1, 0, false},
        {"game: walk", "Game", 0, false, 1, EASY, 1, false, 0, false, 1, 0, true},
        {"game, curtain moving", "Game", -1, false, 1, NOWHERE, 1, false, -1, false, 1, 0, false},
        {"game, right button", "Game", 0, false, 1, NOWHERE, 3, false, 0, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::init_menu();
        // Rows share the globals. Without this, a row that follows an EASY_MODE press would start
        // from 10, and a press there would switch back to 0.
        notefall::easy_add = 0;
        shell::game_state = c.state;
        shell::curtain_direction = c.curtain;
        ui::show_instruction = c.overlay;
        ui::instruction_page = c.page;
        // Zindi exists in the game rows alone, so the menu, win and lose rows also show that the
        // handler needs none there.
        world::zindi = shell::game_state == "Game" ? standing_zindi() : nullptr;
        forget_sounds();

        shell::on_mouse_down(c.button, c.point);

        EXPECT_EQ(clicked_sound(), c.click_sound);
        EXPECT_FALSE(hovered_sound());
        EXPECT_EQ(shell::curtain_direction, c.curtain_after);
        EXPECT_EQ(shell::game_state, c.state);  // only the curtain changes it
        EXPECT_EQ(ui::show_instruction, c.overlay_after);
        EXPECT_EQ(ui::instruction_page, c.page_after);
        EXPECT_EQ(notefall::easy_add, c.easy_add_after);
        if (world::zindi) {
            EXPECT_EQ(world::zindi->moving, c.walking_after);
        }
    }
}

TEST_F(MenuTest, GameClicksAlternatelyStopAndReleaseZindi) {
    shell::game_state = "Game";
    world::zindi = standing_zindi();
    for (bool expected : {true, false, true}) {
        shell::on_mouse_down(SDL_BUTTON_LEFT, NOWHERE);
        EXPECT_EQ(world::zindi->moving, expected);
    }
}

TEST_F(MenuTest, EasyModeTextMovesItsRectangle) {
    shell::on_mouse_down(SDL_BUTTON_LEFT, EASY);
    EXPECT_EQ(notefall::easy_add, 10);
    EXPECT_EQ(ui::button("EASY_MODE").text, "Проще (вкл)");
    EXPECT_EQ(ui::button("EASY_MODE").collision.x, 63);

    // The first press has already changed the click sound's volume, so the mark must be renewed
    // before checking that the next press is silent.
    forget_sounds();
    shell::on_mouse_down(SDL_BUTTON_LEFT, {55, 180});  // left of the shorter rectangle
    EXPECT_EQ(notefall::easy_add, 10);
    EXPECT_FALSE(clicked_sound());

    shell::on_mouse_down(SDL_BUTTON_LEFT, EASY);
    EXPECT_EQ(notefall::easy_add, 0);
    EXPECT_EQ(ui::button("EASY_MODE").text, "Проще (выкл)");
    // With the long text back the rectangle starts at x 50 again, so x 55, which missed a moment
    // ago, now hits.
    shell::on_mouse_down(SDL_BUTTON_LEFT, {55, 180});
    EXPECT_EQ(notefall::easy_add, 10);
}

TEST_F(MenuTest, AutoplayAndOneKeyToggles) {
    shell::on_mouse_down(SDL_BUTTON_LEFT, AUTO);
    EXPECT_TRUE(ui::autoplay);
    EXPECT_EQ(ui::button("AUTO_PLAY").text, "Авто (вкл)");
    EXPECT_FALSE(notefall::note_lines.empty());  // the whole melody, laid anew

    // One-key mode switches autoplay off and empties the engine.
    shell::on_mouse_down(SDL_BUTTON_LEFT, ONE_KEY);
    EXPECT_FALSE(ui::autoplay);
    EXPECT_EQ(ui::button("AUTO_PLAY").text, "Авто (выкл)");
    EXPECT_TRUE(notefall::note_lines.empty());
    EXPECT_TRUE(notefall::one_key_mode);
    EXPECT_EQ(ui::button("ONE_KEY").text, "Одинарный (вкл)");

    // Autoplay can be switched on while one-key mode is on and leaves that mode alone; it is
    // switching one-key mode on that ends autoplay.
    shell::on_mouse_down(SDL_BUTTON_LEFT, AUTO);
    EXPECT_TRUE(ui::autoplay);
    EXPECT_TRUE(notefall::one_key_mode);
    EXPECT_FALSE(notefall::note_lines.empty());

    shell::on_mouse_down(SDL_BUTTON_LEFT, AUTO);
    EXPECT_FALSE(ui::autoplay);
    EXPECT_EQ(ui::button("AUTO_PLAY").text, "Авто (выкл)");
    EXPECT_TRUE(notefall::note_lines.empty());

    shell::on_mouse_down(SDL_BUTTON_LEFT, ONE_KEY);
    EXPECT_FALSE(notefall::one_key_mode);
    EXPECT_EQ(ui::button("ONE_KEY").text, "Одинарный (выкл)");
}

// A press moves the volume by 0.1 and stops at the ends, so 0.95 goes up to 1.0 rather than 1.05,
// and 0.05 goes down to 0.0 rather than below it.
TEST_F(MenuTest, VolumeStepsStayWithinZeroToOne) {
    struct Case {
        double volume;
        SDL_Point point;
        double volume_after;
    };
    const Case cases[] = {
        {0.5, LOUDER, 0.6},  {0.95, LOUDER, 1.0},  {1.0, LOUDER, 1.0},
        {0.5, QUIETER, 0.4}, {0.05, QUIETER, 0.0}, {0.0, QUIETER, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.volume << (c.point.x == LOUDER.x ? " louder" : " quieter"));
        assets::volume = c.volume;
        forget_sounds();
        shell::on_mouse_down(SDL_BUTTON_LEFT, c.point);
        EXPECT_NEAR(assets::volume, c.volume_after, 1e-9);
        // Passing -1 asks SDL_mixer for the music volume without changing it. Its scale runs to
        // 128, so 0.6 must arrive as 76.8 rounded to 77.
        EXPECT_EQ(Mix_VolumeMusic(-1), std::lround(assets::volume * MIX_MAX_VOLUME));
        // The click sounds at the volume from before the press.
        EXPECT_DOUBLE_EQ(assets::click_sound->get_volume(), c.volume);
    }
    // Five steps from the start land exactly on full volume and on silence.
    for (const auto& [point, end] : {std::pair{LOUDER, 1.0}, std::pair{QUIETER, 0.0}}) {
        assets::volume = 0.5;
        for (int i = 0; i < 5; ++i) shell::on_mouse_down(SDL_BUTTON_LEFT, point);
        // Exact equality, with no tolerance. Adding 0.1 five times to 0.5 in doubles ends at
        // 0.9999999999999999, so this holds only if the handler keeps the rounding error from
        // building up.
        EXPECT_EQ(assets::volume, end);
        EXPECT_EQ(Mix_VolumeMusic(-1), std::lround(end * MIX_MAX_VOLUME));
    }
}

TEST_F(MenuTest, HoverLightsOnEntryWithOneSound) {
    struct Step {
        SDL_Point to;
        const char* lit;  // the one button lit afterwards, or null
        bool sound;
    };
    // The steps run on without a reset, so each one starts from the lighting that the step before
    // it left. Going from LOUDER to QUIETER touches no empty point between them, so a single move
    // must both darken the old button and light the new one.
    const Step steps[] = {
        {PLAY, "PLAY", true},      {{210, 70}, "PLAY", false},  // moving within
        {NOWHERE, nullptr, false},                              // leaving is silent
        {PLAY, "PLAY", true},                                   // re-entering
        {LOUDER, "LOUDER", true},  {QUIETER, "QUIETER", true},  // 25 pixels apart: one off, one on
        {NEXT, nullptr, false},                                 // the help is hidden
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.to.x << ", " << s.to.y);
        forget_sounds();
        shell::on_mouse_move(s.to);
        EXPECT_EQ(hovered_sound(), s.sound);
        EXPECT_FALSE(clicked_sound());
        EXPECT_EQ(ui::mouse_pos.x, s.to.x);
        EXPECT_EQ(ui::mouse_pos.y, s.to.y);
        // Both tables are checked in full, so a second lit button would show up. s.lit is tested
        // first because comparing a std::string with a null pointer is undefined.
        for (const auto* table : {&ui::buttons, &ui::instruction_buttons})
            for (const auto& [key, b] : *table) EXPECT_EQ(b.hover, s.lit && key == s.lit) << key;
    }
}

TEST_F(MenuTest, PageButtonsLightOnlyWithTheHelpShown) {
    shell::on_mouse_move(NEXT);
    EXPECT_FALSE(ui::button("NEXT_PAGE").hover);
    ui::show_instruction = true;
    shell::on_mouse_move(NEXT);
    EXPECT_TRUE(ui::button("NEXT_PAGE").hover);
    EXPECT_TRUE(hovered_sound());
    // Hidden again: the lighting stays as it was.
    ui::show_instruction = false;
    // With the help hidden the handler passes over the page buttons, so it neither lights nor
    // darkens them, although the mouse has left NEXT.
    shell::on_mouse_move(NOWHERE);
    EXPECT_TRUE(ui::button("NEXT_PAGE").hover);
}

// Outside the menu the handler still records mouse_pos but leaves the buttons' hover alone and
// plays nothing. PLAY therefore stays lit while the mouse is over EASY, and the first move back in
// the menu sets both right.
TEST_F(MenuTest, HoverFreezesOutsideTheMenu) {
    shell::on_mouse_move(PLAY);
    ASSERT_TRUE(ui::button("PLAY").hover);
    for (const char* state : {"Game", "Win", "Lose"}) {
        SCOPED_TRACE(state);
        shell::game_state = state;
        forget_sounds();
        shell::on_mouse_move(EASY);
        EXPECT_EQ(ui::mouse_pos.x, EASY.x);
        EXPECT_EQ(ui::mouse_pos.y, EASY.y);
        EXPECT_TRUE(ui::button("PLAY").hover);
        EXPECT_FALSE(ui::button("EASY_MODE").hover);
        EXPECT_FALSE(hovered_sound());
    }
    shell::game_state = "Menu";
    shell::on_mouse_move(EASY);
    EXPECT_FALSE(ui::button("PLAY").hover);
    EXPECT_TRUE(ui::button("EASY_MODE").hover);
}

// There are six pages, and a press past either end stays there: the second 6 and the second 1 in
// the lists stand for those extra presses.
TEST_F(MenuTest, PagingThroughEveryPage) {
    shell::on_mouse_down(SDL_BUTTON_LEFT, HELP);
    ASSERT_TRUE(ui::show_instruction);
    EXPECT_EQ(ui::instruction_page, 1);
    for (int expected : {2, 3, 4, 5, 6, 6}) {
        shell::on_mouse_down(SDL_BUTTON_LEFT, NEXT);
        EXPECT_EQ(ui::instruction_page, expected);
    }
    for (int expected : {5, 4, 3, 2, 1, 1}) {
        shell::on_mouse_down(SDL_BUTTON_LEFT, PREVIOUS);
        EXPECT_EQ(ui::instruction_page, expected);
    }
}

// Both sound pointers are null here, so the handlers must test them before playing. Lighting PLAY
// and starting the curtain must not depend on a sound being loaded.
TEST_F(MenuTest, WithoutSoundsLoadedHandlersStillWork) {
    assets::hover_sound.reset();
    assets::click_sound.reset();
    shell::on_mouse_move(PLAY);
    shell::on_mouse_down(SDL_BUTTON_LEFT, PLAY);
    EXPECT_TRUE(ui::button("PLAY").hover);
    EXPECT_EQ(shell::curtain_direction, -1);
}

}  // namespace
