#include "ui/prerender.hpp"

#include <set>
#include <string>
#include <vector>

#include "ui/draw.hpp"
#include "ui/help.hpp"
#include "ui/menu.hpp"

namespace ui {

namespace {

using Wanted = Label;

std::vector<Wanted> plan;
std::size_t next_wanted = 0;

// Renders one wanted text; false when it was kept already. A text that
// cannot be rendered is skipped: the frame that shows it reports the failure.
bool render(const Wanted& w) {
    try {
        return prerender_text(w.text, w.size, w.color, w.ocolor);
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

void open_fonts() {
    std::set<int> sizes;
    for (const auto& [key, b] : set_buttons()) sizes.insert(static_cast<int>(b.label(false).size));
    for (int page = 1; page <= 6; ++page)
        for (const PageText& t : page_texts(page)) sizes.insert(static_cast<int>(t.size));
    for (int size : sizes) open_font(size);
}

void init_prerender() {
    plan.clear();
    next_wanted = 0;
}

void start_prerender() {
    init_prerender();
    for (const auto& [key, b] : buttons) render(b.label(false));
    // The pointer lights the menu's buttons on its way to "Как играть", so
    // their lit labels come first, then the pages in the order they are read.
    for (const auto& [key, b] : buttons) plan.push_back(b.label(true));
    for (const auto& [key, b] : instruction_buttons) plan.push_back(b.label(false));
    for (int page = 1; page <= 6; ++page)
        for (const PageText& t : page_texts(page))
            plan.push_back({t.text, t.size, t.color, t.ocolor});
    for (const auto& [key, b] : instruction_buttons) plan.push_back(b.label(true));
}

bool prerender_next() {
    // The labels the pointer lights first, then the overlay's memory.
    const std::size_t lit_labels = buttons.size();
    while (next_wanted < plan.size()) {
        if (next_wanted == lit_labels && ready_overlay_memory()) return true;
        if (render(plan[next_wanted++])) return true;
    }
    return false;
}

}  // namespace ui
