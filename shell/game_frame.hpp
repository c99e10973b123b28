// The game's frame and the game's event, the same on every platform edge:
// the edge paces the frames and collects the events, and hands each to the
// one GameFrame, with hooks for what only it can do (present, tend its sound
// output, answer its own keys).
#pragma once

#include <SDL.h>

#include <functional>

namespace shell {

// What an edge does around the game's own work; any may be empty.
struct FrameHooks {
    // Before the frame step: a lost sound output tried again.
    std::function<void()> retry_output;
    // After it: base::screen shown.
    std::function<void()> present;
    // Before the game's handlers: events the edge answers itself (the
    // fullscreen keys, the sound device, fingers on the page). True when the
    // edge took the event whole and the game is not to see it.
    std::function<bool(const SDL_Event&)> edge_event;
};

class GameFrame {
public:
    explicit GameFrame(FrameHooks hooks = {});
    // One frame, dt in seconds from the edge's pacing: the output retried,
    // the frame step (frame_step), presenting.
    void frame(double dt) const;
    // One event: the edge's own answer, then the game's handler (dispatch),
    // then the player's choices stored when that changed them. Stored after
    // each event rather than each frame, so that a choice is kept even when
    // the next frame never comes (the window closed, the tab gone).
    void event(const SDL_Event& event) const;

private:
    FrameHooks hooks_;
};

}  // namespace shell
