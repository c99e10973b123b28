#include "ui/help.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"
#include "ui/rhythm_display.hpp"

namespace ui {

namespace {

constexpr double TEXT_SIZE = 20;
constexpr double COLUMN_X = 1.75 * WIDTH / 2.5;         // 700: the middle of the panel
constexpr int PANEL_X = static_cast<int>(WIDTH / 2.5);  // 400
constexpr Uint8 PANEL_OPACITY = 200;

// Lines every 25 pixels; each page leaves one empty line after its heading.
const std::vector<HelpLine> PAGES[6] = {
    {
        {25, true, "ЗАДАЧА"},
        {75, false, "Зинди должна вывести всех хрумпетов обратно"},
        {100, false, "в тихоборный лес, пока не поздно."},
        {125, false, "Они будут следовать за ней, только"},
        {150, false, "если услышат подлинную польку хрумпетов."},
        {225, false, "Чтобы хрумпеты ушли в лес, их нужно"},
        {250, false, "сопроводить до нижнего края экрана."},
    },
    {
        {25, true, "УПРАВЛЕНИЕ ЗИНДИ"},
        {75, false, "Зинди следует за курсором."},
        {100, false, "Чтобы начать движение или остановиться,"},
        {125, false, "нажмите левую кнопку мыши."},
        {200, false, "Если сложно сосредоточиться на мелодии,"},
        {225, false, "то Зинди может постоять, пока музыка"},
        {250, false, "не разыграется. Или же можно установить"},
        {275, false, "позицию курсора и играть мелодию, пока"},
        {300, false, "Зинди ковыляет до указанной точки."},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "Чтобы играть нижние, средние и высокие ноты,"},
        {100, false, "нужно соответственно нажимать клавиши"},
        // 162.5: the coloured A, S and D take one and a half lines above.
        {162.5, false, "На экране будут цветные шкалы, как в ритм-играх."},
        {187.5, false, "Они показывают, какие клавиши нажимать"},
        {212.5, false, "и как долго их удерживать."},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "Мелодия разбита на группы нот."},
        {100, false, "Чтобы выбрать, с какой ноты"},
        {125, false, "начать играть следующую группу,"},
        {150, false, "на барьере появятся подсказки,"},
        {175, false, "какую из клавиш нужно нажать."},
        {225, false, "Золотые индикаторы обозначают,"},
        {250, false, "какую позицию нажать следующей (A, S или D)."},
        // Begins with a Latin C.
        {300, false, "C жёлтой обводкой — следующая"},
        {325, false, "группа нот в мелодии,"},
        {350, false, "а без обводки — ноты другой группы."},
        {375, false, "Таким образом, не обязательно"},
        {400, false, "играть группы в строгом порядке."},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "При правильном исполнении мелодии"},
        {100, false, "наполняется фиолетовая шкала."},
        {125, false, "Когда шкала наполнена наполовину,"},
        {150, false, "хрумпеты начинают следовать за Зинди."},
        {200, false, "ВАЖНО"},
        {225, false, "Не ошибаться в последовательности клавиш"},
        {250, false, "Не удерживать клавишу слишком долго"},
        {275, false, "Не отпускать клавишу слишком рано"},
        {300, false, "Не позволять мелодии простаивать"},
    },
    {
        {25, true, "ДОПОЛНИТЕЛЬНО"},
        {75, false, "Для облегчения исполнения мелодии"},
        {100, false, "есть режим \"ПРОЩЕ\", который"},
        {125, false, "послабляет штрафы за ошибки."},
        {175, false, "Есть ещё режим \"ОДИНАРНЫЙ\", который"},
        {200, false, "позволяет играть только одной клавишей."},
        {250, false, "Режим \"АВТО\" запускает автоисполнение"},
        {275, false, "мелодии. В таком режиме можно только"},
        {300, false, "управлять Зинди."},
    },
};

// Page 3's keys, left to right round the panel's middle, in the colours of
// their lanes on the rhythm display.
constexpr double KEY_LETTERS_Y = 100 + 1.5 * 25;  // one and a half lines below line 100
constexpr double KEY_LETTERS_GAP = 2 * TEXT_SIZE;
static_assert(std::size(LANE_COLORS) == notefall::LANE_KEYS.size(), "a colour for every lane");

const SurfacePtr* const PICTURES[6] = {&assets::instr1, &assets::instr2, &assets::instr3,
                                       &assets::instr4, &assets::instr5, nullptr};

}  // namespace

const std::vector<HelpLine>& help_page(int page) {
    if (page < 1 || page > 6) throw std::out_of_range("no help page " + std::to_string(page));
    return PAGES[page - 1];
}

std::vector<PageText> page_texts(int page) {
    std::vector<PageText> texts;
    for (const HelpLine& line : help_page(page))
        texts.push_back(
            {line.text, TEXT_SIZE, line.heading ? GOLD : WHITE, BLACK, {COLUMN_X, line.y}});
    if (page == 3)
        for (std::size_t i = 0; i < notefall::LANE_KEYS.size(); ++i) {
            const double x = COLUMN_X + (static_cast<double>(i) - 1) * KEY_LETTERS_GAP;
            texts.push_back({notefall::LANE_KEYS[i].label,
                             TEXT_SIZE * 1.5,
                             LANE_COLORS[i].fill,
                             LANE_COLORS[i].border,
                             {x, KEY_LETTERS_Y}});
        }
    return texts;
}

namespace {

// Where the overlay draws: the window's right part from x = 400.
constexpr SDL_Rect PANEL{PANEL_X, 0, WIDTH - PANEL_X, HEIGHT};

bool within(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Draws the overlay; returns whether every pixel it changed lies in PANEL.
bool draw_overlay() {
    SDL_Surface* screen = base::screen;
    bool inside = true;
    auto note = [&](SDL_Rect touched) {
        SDL_Rect shown;
        if (screen && SDL_IntersectRect(&touched, &screen->clip_rect, &shown))
            inside = inside && within(shown, PANEL);
    };
    // The window's right part whitened by a 1000 x 800 white layer at
    // opacity 200 laid from x = 400.
    draw_layer_alpha(screen, WHITE, PANEL_OPACITY, {PANEL_X, 0, WIDTH, HEIGHT});

    for (const auto& [key, b] : instruction_buttons) note(b.to_screen());

    for (const PageText& t : page_texts(instruction_page))
        note(draw_outlined_text(t.text, t.size, t.color, t.ocolor, t.position));

    // Last, over anything it overlaps.
    const SurfacePtr* picture = PICTURES[instruction_page - 1];
    if (picture && *picture && screen) {
        const int x = static_cast<int>(COLUMN_X) - 210, y = HEIGHT - 380;
        base::blit(picture->get(), screen, x, y);
        note({x, y, (*picture)->w, (*picture)->h});
    }
    return inside;
}

// Everything besides the pixels under it that the overlay's look depends on.
struct OverlayInputs {
    const SDL_Surface* target = nullptr;
    Uint32 format = 0;
    int w = 0, h = 0, pitch = 0;
    int page = 0;
    const SDL_Surface* picture = nullptr;
    // Per page button: label, place, size and the colours it shows.
    std::vector<std::tuple<std::string, double, double, double, Uint64>> buttons;
};

bool operator==(const OverlayInputs& a, const OverlayInputs& b) {
    return a.target == b.target && a.format == b.format && a.w == b.w && a.h == b.h &&
           a.pitch == b.pitch && a.page == b.page && a.picture == b.picture &&
           a.buttons == b.buttons;
}

// The letter and outline colours a button is drawn in, as one number.
Uint64 shown_colours(const Button& b) {
    const Rgb c = b.hover ? b.hovered_color : b.default_color;
    const Rgb o = b.hover ? b.hovered_ocolor : b.default_ocolor;
    return Uint64(c.r) << 40 | Uint64(c.g) << 32 | Uint64(c.b) << 24 | Uint64(o.r) << 16 |
           Uint64(o.g) << 8 | o.b;
}

OverlayInputs overlay_inputs(const SDL_Surface* screen) {
    OverlayInputs in;
    in.target = screen;
    in.format = screen->format->format;
    in.w = screen->w;
    in.h = screen->h;
    in.pitch = screen->pitch;
    in.page = instruction_page;
    const SurfacePtr* picture = PICTURES[instruction_page - 1];
    in.picture = picture ? picture->get() : nullptr;
    for (const auto& [key, b] : instruction_buttons)
        in.buttons.emplace_back(b.text, b.position.x, b.position.y, b.size, shown_colours(b));
    return in;
}

// The overlay as last drawn: what lay in the panel before, what the panel
// became, and what else it depended on. The overlay is a function of these
// alone, so when they all match, copying `after` gives the very pixels that
// drawing it anew would give.
struct OverlayCache {
    bool valid = false;
    OverlayInputs inputs;
    std::vector<Uint8> before, after;
} cache;

constexpr std::size_t PANEL_ROW_BYTES = std::size_t(PANEL.w) * 4;

// Whether the panel of `s` can be kept as rows of 4-byte pixels.
bool cacheable(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s) && s->w == WIDTH &&
           s->h == HEIGHT && within(PANEL, s->clip_rect);
}

const Uint8* panel_row(const SDL_Surface* s, int y) {
    return static_cast<const Uint8*>(s->pixels) + std::size_t(y) * s->pitch + PANEL.x * 4;
}

Uint8* panel_row(SDL_Surface* s, int y) {
    return static_cast<Uint8*>(s->pixels) + std::size_t(y) * s->pitch + PANEL.x * 4;
}

void save_panel(const SDL_Surface* s, std::vector<Uint8>& to) {
    to.resize(PANEL_ROW_BYTES * PANEL.h);
    for (int y = 0; y < PANEL.h; ++y)
        std::memcpy(&to[y * PANEL_ROW_BYTES], panel_row(s, y), PANEL_ROW_BYTES);
}

void restore_panel(SDL_Surface* s, const std::vector<Uint8>& from) {
    for (int y = 0; y < PANEL.h; ++y)
        std::memcpy(panel_row(s, y), &from[y * PANEL_ROW_BYTES], PANEL_ROW_BYTES);
}

bool panel_equals(const SDL_Surface* s, const std::vector<Uint8>& saved) {
    for (int y = 0; y < PANEL.h; ++y)
        if (std::memcmp(&saved[y * PANEL_ROW_BYTES], panel_row(s, y), PANEL_ROW_BYTES) != 0)
            return false;
    return true;
}

}  // namespace

bool ready_overlay_memory() {
    // Small pieces: the first touch of fresh memory can cost tens of
    // microseconds a page.
    constexpr std::size_t PIECE = 256 * 1024;
    const std::size_t full = PANEL_ROW_BYTES * PANEL.h;
    for (std::vector<Uint8>* v : {&cache.before, &cache.after}) {
        if (v->size() >= full) continue;
        v->reserve(full);
        v->resize(std::min(full, v->size() + PIECE));
        return true;
    }
    return false;
}

void init_help() {
    cache = OverlayCache{};
}

SDL_Rect draw_instruction() {
    SDL_Surface* screen = base::screen;
    const SDL_Rect everywhere{0, 0, WIDTH, HEIGHT};
    help_page(instruction_page);  // an impossible page fails before anything is drawn
    if (!cacheable(screen)) return draw_overlay() ? PANEL : everywhere;
    OverlayInputs inputs = overlay_inputs(screen);
    if (cache.valid && cache.inputs == inputs && panel_equals(screen, cache.before)) {
        restore_panel(screen, cache.after);
        return PANEL;
    }
    cache.valid = false;
    save_panel(screen, cache.before);
    // Kept only when nothing was drawn outside the panel.
    if (!draw_overlay()) return everywhere;
    save_panel(screen, cache.after);
    cache.inputs = std::move(inputs);
    cache.valid = true;
    return PANEL;
}

}  // namespace ui
