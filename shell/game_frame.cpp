#include "shell/game_frame.hpp"

#include "shell/settings.hpp"
#include "shell/shell.hpp"

namespace shell {

GameFrame::GameFrame(FrameHooks hooks) : hooks_(std::move(hooks)) {}

void GameFrame::frame(double dt) const {
    if (hooks_.retry_output) hooks_.retry_output();
    frame_step(dt);
    if (hooks_.present) hooks_.present();
}

void GameFrame::event(const SDL_Event& event) const {
    if (!hooks_.edge_event || !hooks_.edge_event(event)) dispatch(event);
    // Whoever handled it: a finger on the page's menu changes choices too.
    save_choices();
}

}  // namespace shell
