#include "ui/help.hpp"

#include <stdexcept>

#include "main/assets.hpp"
#include "main/shell.hpp"
#include "ui/draw.hpp"
#include "ui/menu.hpp"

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
        {100, false, "в тихоборный лес пока не поздно,"},
        {125, false, "они будут следовать за ней только,"},
        {150, false, "если услышат подлинную польку хрумпетов."},
        {225, false, "Чтобы хрумпеты ушли в лес, их нужно"},
        {250, false, "сопроводить до нижнего края экрана"},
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
        {300, false, "Зинди ковыляет до указанной точки"},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "Чтобы играть нижние, средние и высокие ноты,"},
        {100, false, "нужно сответственно нажимать клавиши"},
        // 162.5: the coloured A, S and D take one and a half lines above.
        {162.5, false, "На экране будут цветные шкалы, как в Notefall."},
        {187.5, false, "Они показывают, какие клавиши нажимать"},
        {212.5, false, "и как долго их удерживать"},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "Мелодия разбита на группы нот"},
        {100, false, "Чтобы выбрать, с какой ноты"},
        {125, false, "начать играть следующую группу"},
        {150, false, "на барьере появятся подсказки,"},
        {175, false, "какую из клавиш нужно нажать."},
        {225, false, "Золотые индикаторы обозначают,"},
        {250, false, "какую позицию нажать следующей (A,S или D)."},
        // Begins with a Latin C.
        {300, false, "C жёлтой обводкой - следующая"},
        {325, false, "группа нот в мелодии,"},
        {350, false, "а без обводки - ноты другой группы."},
        {375, false, "Таким образом, не обязательно"},
        {400, false, "играть группы в строгом порядке"},
    },
    {
        {25, true, "МУЗЫКА"},
        {75, false, "При правильном исполнении мелодии"},
        {100, false, "наполняется фиолетовая шкала."},
        {125, false, "Когда шкала наполнена наполовину,"},
        {150, false, "хрумпеты начинают следовать за Зинди"},
        {200, false, "ВАЖНО"},
        {225, false, "Не ошибаться в последовательности клавиш"},
        {250, false, "Не удерживать клавишу слишком долго"},
        {275, false, "Не отпускать клавишу слишком рано"},
        {300, false, "Не позваолять мелодии простаивать"},
    },
    {
        {25, true, "ДОПОЛНИТЕЛЬНО"},
        {75, false, "Для облегчения исполнения мелодии,"},
        {100, false, "есть режим \"ПРОЩЕ\", который"},
        {125, false, "послабляет штрафы за ошибки."},
        {175, false, "Есть ещё режим \"ОДИНАРНЫЙ\", который"},
        {200, false, "позволяет играть только одной клавишей"},
        {250, false, "Режим \"АВТО\" запускает автоисполнение"},
        {275, false, "мелодии, в таком режиме можно только"},
        {300, false, "управлять Зинди"},
    },
};

// Page 3's keys in the colours of their lanes on the rhythm display.
struct KeyLetter {
    const char* text;
    double x;
    Rgb color, ocolor;
};
const KeyLetter KEY_LETTERS[3] = {
    {"A", COLUMN_X - 2 * TEXT_SIZE, {238, 135, 131}, {242, 99, 94}},
    {"S", COLUMN_X, {88, 221, 67}, {65, 200, 44}},
    {"D", COLUMN_X + 2 * TEXT_SIZE, {75, 191, 255}, {51, 173, 241}},
};
constexpr double KEY_LETTERS_Y = 100 + 1.5 * 25;  // one and a half lines below line 100

const SurfacePtr* const PICTURES[6] = {&assets::instr1, &assets::instr2, &assets::instr3,
                                       &assets::instr4, &assets::instr5, nullptr};

}  // namespace

const std::vector<HelpLine>& help_page(int page) {
    if (page < 1 || page > 6) throw std::out_of_range("no help page " + std::to_string(page));
    return PAGES[page - 1];
}

void draw_instruction() {
    // The window's right part whitened, as a 1000 x 800 white layer at
    // opacity 200 laid from x = 400 would do.
    draw_rect_alpha(shell::screen, {255, 255, 255, PANEL_OPACITY}, {PANEL_X, 0, WIDTH, HEIGHT});

    for (const auto& [key, b] : instruction_buttons) b.to_screen();

    for (const HelpLine& line : help_page(instruction_page))
        draw_outlined_text(line.text, TEXT_SIZE, line.heading ? GOLD : WHITE, BLACK,
                           {COLUMN_X, line.y});
    if (instruction_page == 3)
        for (const KeyLetter& k : KEY_LETTERS)
            draw_outlined_text(k.text, TEXT_SIZE * 1.5, k.color, k.ocolor, {k.x, KEY_LETTERS_Y});

    // Last, over anything it overlaps.
    const SurfacePtr* picture = PICTURES[instruction_page - 1];
    if (picture && *picture && shell::screen) {
        SDL_Rect at{static_cast<int>(COLUMN_X) - 210, HEIGHT - 380, 0, 0};
        SDL_BlitSurface(picture->get(), nullptr, shell::screen, &at);
    }
}

}  // namespace ui
