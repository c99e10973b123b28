// Texts rendered ahead of the frame that first shows them, and the idle time
// of the frame pacer in which that happens.
#include "ui/prerender.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/desktop.hpp"
#include "shell/shell.hpp"
#include "test_support.hpp"
#include "ui/draw.hpp"
#include "ui/help.hpp"
#include "ui/menu.hpp"

namespace {

class PrerenderTest : public ::testing::Test {
protected:
    void SetUp() override { ui::init_draw(); }
    test_support::ProgramState state;
};

// A menu frame with every menu button lit or none, the help shown on `page`
// (0: hidden) with its page buttons lit or not.
void draw_menu(bool lit, int page) {
    for (auto* table : {&ui::buttons, &ui::instruction_buttons})
        for (auto& [key, b] : *table) b.hover = lit;
    ui::show_instruction = page > 0;
    if (page > 0) ui::instruction_page = page;
    shell::draw();
}

TEST_F(PrerenderTest, TheFirstMenuFrameFindsItsLabelsRendered) {
    ui::start_prerender();
    const std::size_t kept = ui::kept_texts();
    EXPECT_EQ(kept, ui::buttons.size());
    draw_menu(false, 0);
    EXPECT_EQ(ui::kept_texts(), kept) << "the first frame rendered a text";
}

TEST_F(PrerenderTest, AfterTheIdleWorkNoMenuOrHelpFrameRendersAText) {
    ui::start_prerender();
    int steps = 0;
    while (ui::prerender_next()) ASSERT_LT(++steps, 1000);
    const std::size_t kept = ui::kept_texts();
    for (bool lit : {false, true})
        for (int page = 0; page <= 6; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page << (lit ? ", lit" : ""));
            draw_menu(lit, page);
            ASSERT_EQ(ui::kept_texts(), kept) << "a frame rendered a text";
        }
    EXPECT_FALSE(ui::prerender_next());
}

TEST_F(PrerenderTest, PageTextsAreWhatThePageDraws) {
    // Drawn on a clean cache, a page renders exactly its own texts plus the
    // two page buttons.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        ui::init_draw();
        for (const ui::PageText& t : ui::page_texts(page))
            ui::prerender_text(t.text, t.size, t.color, t.ocolor);
        const std::size_t kept = ui::kept_texts();
        ui::instruction_page = page;
        // Under it something no earlier overlay was kept over.
        SDL_FillRect(base::screen, nullptr, 0x123400u + Uint32(page));
        ui::draw_instruction();
        EXPECT_EQ(ui::kept_texts(), kept + ui::instruction_buttons.size());
    }
    EXPECT_EQ(ui::page_texts(3).size(), ui::help_page(3).size() + 3);  // the coloured keys
}

TEST(IdleTimeTest, StepsRunOnlyWhileTheFrameIsNotYetDue) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::chrono::steady_clock::duration until_due;
        int work;  // steps that find something to do
        int calls;
    };
    const Case cases[] = {
        {"time enough: until the work is done", hours(1), 3, 4},
        {"no work", hours(1), 0, 1},
        {"due now", milliseconds(0), 3, 0},
        {"already late", -milliseconds(5), 3, 0},
        {"less than the margin left", desktop::IDLE_MARGIN / 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        desktop::spend_idle(std::chrono::steady_clock::now() + c.until_due,
                            [&] { return ++calls <= c.work; });
        EXPECT_EQ(calls, c.calls);
    }
    desktop::spend_idle(std::chrono::steady_clock::now() + hours(1), nullptr);  // no step: nothing
}

TEST(IdleTimeTest, ThePacersFirstFrameDoesNotWait) {
    SDL_InitSubSystem(SDL_INIT_TIMER);
    desktop::Pacer pacer;
    int calls = 0;
    // A 60 Hz wait would give 0.016 or 0.017.
    EXPECT_LT(pacer.tick([&] { return ++calls, true; }), 0.010);
    EXPECT_EQ(calls, 0) << "idle work before the first frame";
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

}  // namespace
