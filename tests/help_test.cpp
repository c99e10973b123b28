// The help pages: their lines as written, the lane keys they name, the
// whitened panel, the coloured keys of page 3 and the picture drawn last.
#include "ui/help.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "shell/shell.hpp"
#include "test_support.hpp"
#include "ui/menu.hpp"

namespace {

using test_support::pixel;
using test_support::same;

// Whether any pixel of the area has exactly this colour.
bool shows(SDL_Surface* s, SDL_Rect area, Rgb color) {
    for (int y = std::max(area.y, 0); y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if (same(pixel(s, x, y), {color.r, color.g, color.b, 255})) return true;
    return false;
}

TEST(HelpPagesTest, LineCountsAndHeadings) {
    const std::size_t counts[] = {7, 9, 6, 13, 10, 9};
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const auto& lines = ui::help_page(page);
        ASSERT_EQ(lines.size(), counts[page - 1]);
        EXPECT_DOUBLE_EQ(lines[0].y, 25);
        EXPECT_TRUE(lines[0].heading);
        EXPECT_DOUBLE_EQ(lines[1].y, 75);  // one empty line after the heading
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].heading) << lines[i].text;
            EXPECT_GE(lines[i].y - lines[i - 1].y, 25) << lines[i].text;
        }
    }
    EXPECT_THROW(ui::help_page(0), std::out_of_range);
    EXPECT_THROW(ui::help_page(7), std::out_of_range);
}

TEST(HelpPagesTest, LinesAsWritten) {
    struct Case {
        int page;
        std::size_t index;
        double y;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 25, "ЗАДАЧА"},
        {1, 2, 100, "в тихоборный лес, пока не поздно."},
        {1, 3, 125, "Они будут следовать за ней, только"},
        {1, 5, 225, "Чтобы хрумпеты ушли в лес, их нужно"},
        {2, 0, 25, "УПРАВЛЕНИЕ ЗИНДИ"},
        {2, 8, 300, "Зинди ковыляет до указанной точки."},
        {3, 2, 100, "нужно соответственно нажимать клавиши"},
        {3, 3, 162.5, "На экране будут цветные шкалы, как в ритм-играх."},
        {3, 5, 212.5, "и как долго их удерживать."},
        {4, 1, 75, "Мелодия разбита на группы нот."},
        {4, 3, 125, "начать играть следующую группу,"},
        {4, 7, 250, "какую позицию нажать следующей (A, S или D)."},
        {4, 8, 300, "C жёлтой обводкой — следующая"},
        {4, 12, 400, "играть группы в строгом порядке."},
        {5, 5, 200, "ВАЖНО"},
        {5, 9, 300, "Не позволять мелодии простаивать"},
        {6, 0, 25, "ДОПОЛНИТЕЛЬНО"},
        {6, 1, 75, "Для облегчения исполнения мелодии"},
        {6, 2, 100, "есть режим \"ПРОЩЕ\", который"},
        {6, 4, 175, "Есть ещё режим \"ОДИНАРНЫЙ\", который"},
        {6, 6, 250, "Режим \"АВТО\" запускает автоисполнение"},
        {6, 7, 275, "мелодии. В таком режиме можно только"},
        {6, 8, 300, "управлять Зинди."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ui::HelpLine& line = ui::help_page(c.page).at(c.index);
        EXPECT_EQ(line.text, c.text);
        EXPECT_DOUBLE_EQ(line.y, c.y);
    }
    // Latin letters where they look Cyrillic.
    EXPECT_EQ(ui::help_page(4)[8].text[0], 'C');
    EXPECT_NE(ui::help_page(4)[7].text.find("(A, S или D)"), std::string::npos);
}

// The help names the keys that play: page 4 lists the lanes' keys left to
// right as the game binds them.
TEST(HelpPagesTest, NamesTheLaneKeysThatPlay) {
    const auto& keys = notefall::LANE_KEYS;
    const std::string listed =
        std::string("(") + keys[0].label + ", " + keys[1].label + " или " + keys[2].label + ")";
    EXPECT_NE(ui::help_page(4)[7].text.find(listed), std::string::npos) << listed;
}

// Spacing round the punctuation of every line: a space after each comma and
// full stop within a line, none before them, no double space, and a dash,
// not a hyphen, between words.
TEST(HelpPagesTest, PunctuationIsSpaced) {
    for (int page = 1; page <= 6; ++page)
        for (const ui::HelpLine& line : ui::help_page(page)) {
            SCOPED_TRACE(line.text);
            const std::string& t = line.text;
            for (std::size_t i = 0; i + 1 < t.size(); ++i)
                if (t[i] == ',' || t[i] == '.') {
                    EXPECT_EQ(t[i + 1], ' ') << "after " << i;
                }
            for (const char* wrong : {" ,", " .", "  ", " - "})
                EXPECT_EQ(t.find(wrong), std::string::npos) << "\"" << wrong << "\"";
        }
}

class HelpDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 100, 200));
        ui::show_instruction = true;
    }
    void TearDown() override { assets::instr1.reset(); }
    test_support::ProgramState state;
    SDL_Surface* frame = base::screen;
};

TEST_F(HelpDrawTest, PanelWhitensFromX400Only) {
    ui::instruction_page = 6;  // no picture, no text below y = 300 but the page buttons
    ui::draw_instruction();
    const SDL_Color blue{0, 100, 200, 255};
    // White at opacity 200 over (0, 100, 200).
    const SDL_Color whitened{200, 222, 243, 255};
    for (int y = 350; y < 740; y += 13)
        for (int x = 0; x < WIDTH; ++x) {
            SDL_Color p = pixel(frame, x, y);
            if (x < 400) {
                ASSERT_TRUE(same(p, blue)) << x << ", " << y;
            } else {
                ASSERT_LE(std::abs(p.r - whitened.r), 2) << x << ", " << y;
                ASSERT_LE(std::abs(p.g - whitened.g), 2) << x << ", " << y;
                ASSERT_LE(std::abs(p.b - whitened.b), 2) << x << ", " << y;
            }
        }
}

TEST_F(HelpDrawTest, HeadingsGoldBodyWhite) {
    struct Case {
        int page;
        double y;
        bool gold;
    };
    const Case cases[] = {{1, 25, true}, {1, 75, false}, {5, 200, false}, {6, 25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " y " << c.y);
        SDL_FillRect(frame, nullptr, 0);
        ui::instruction_page = c.page;
        ui::draw_instruction();
        const SDL_Rect line_band{420, int(c.y) - 20, 560, 20};
        EXPECT_EQ(shows(frame, line_band, ui::GOLD), c.gold);
        EXPECT_EQ(shows(frame, line_band, ui::WHITE), !c.gold);
    }
}

TEST_F(HelpDrawTest, PageThreeShowsTheKeysInTheirLaneColours) {
    struct Case {
        const char* key;
        int x;
        Rgb color;
    };
    const Case cases[] = {
        {"A", 660, {238, 135, 131}}, {"S", 700, {88, 221, 67}}, {"D", 740, {75, 191, 255}}};
    for (int page : {3, 2}) {
        SDL_FillRect(frame, nullptr, 0);
        ui::instruction_page = page;
        ui::draw_instruction();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "page " << page << " " << c.key);
            // Between the body lines at y = 100 and 162.5, line box bottom 137.5.
            EXPECT_EQ(shows(frame, {c.x - 15, 105, 30, 33}, c.color), page == 3);
        }
    }
}

TEST_F(HelpDrawTest, PictureIsDrawnLastAtItsOwnSize) {
    // Tall enough to reach over the page buttons.
    assets::instr1.reset(SDL_CreateRGBSurfaceWithFormat(0, 420, 380, 32, SDL_PIXELFORMAT_RGB888));
    SDL_FillRect(assets::instr1.get(), nullptr, SDL_MapRGB(assets::instr1->format, 10, 20, 30));
    ui::instruction_page = 1;
    ui::draw_instruction();
    for (int y = 420; y < 800; ++y)
        for (int x = 490; x < 910; ++x) ASSERT_TRUE(same(pixel(frame, x, y), {10, 20, 30, 255}));
    EXPECT_FALSE(same(pixel(frame, 489, 500), {10, 20, 30, 255}));
    EXPECT_FALSE(same(pixel(frame, 910, 500), {10, 20, 30, 255}));
    EXPECT_FALSE(same(pixel(frame, 600, 419), {10, 20, 30, 255}));

    // Page 6 has no picture.
    SDL_FillRect(frame, nullptr, 0);
    ui::instruction_page = 6;
    ui::draw_instruction();
    EXPECT_FALSE(shows(frame, {490, 420, 420, 300}, {10, 20, 30}));
}

TEST_F(HelpDrawTest, PageButtonsInTheirHoverColours) {
    ui::instruction_page = 6;
    ui::button("NEXT_PAGE").hover = true;
    ui::draw_instruction();
    const SDL_Rect next{830, 750, 140, 45}, previous{440, 750, 120, 45};
    EXPECT_TRUE(shows(frame, next, {255, 180, 246}));
    EXPECT_FALSE(shows(frame, next, {238, 155, 213}));
    EXPECT_TRUE(shows(frame, previous, {238, 155, 213}));
}

// The overlay keeps its last drawing while everything it shows stays the
// same; init_help forgets it, as a fresh program has none: a picture changed
// in place (as one loaded anew at the old one's address after a reset) then
// shows, and the drawing's memory is given back.
TEST_F(HelpDrawTest, InitHelpForgetsTheLastDrawing) {
    ui::init_help();
    assets::instr1.reset(SDL_CreateRGBSurfaceWithFormat(0, 420, 380, 32, SDL_PIXELFORMAT_RGB888));
    ui::instruction_page = 1;
    auto draw_picture = [&](Rgb color) {
        SDL_FillRect(assets::instr1.get(), nullptr,
                     SDL_MapRGB(assets::instr1->format, color.r, color.g, color.b));
        SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 100, 200));
        ui::draw_instruction();
        return pixel(frame, 600, 500);
    };
    ASSERT_TRUE(same(draw_picture({10, 20, 30}), {10, 20, 30, 255}));
    ASSERT_FALSE(ui::ready_overlay_memory());  // the drawing's memory is in use
    // Without a reset the kept drawing comes back: the cache's own rule.
    ASSERT_TRUE(same(draw_picture({40, 50, 60}), {10, 20, 30, 255}));

    ui::init_help();
    EXPECT_TRUE(ui::ready_overlay_memory());
    ui::init_help();
    EXPECT_TRUE(same(draw_picture({40, 50, 60}), {40, 50, 60, 255}));
}

}  // namespace
