// Stand-in until the help pages land.
#include "ui/help.hpp"

namespace ui {

const std::vector<HelpLine>& help_page(int) {
    static const std::vector<HelpLine> none;
    return none;
}
void draw_instruction() {}

}  // namespace ui
