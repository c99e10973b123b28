#include "world/aura.hpp"

#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"
#include "world/characters.hpp"
#include "world/swarm.hpp"

namespace world {

std::unique_ptr<Animation> vignette, vignette_push, vignette_shrink;

namespace {

constexpr double AURA_LOOP_LENGTH = 0.46;  // seconds
constexpr double AURA_FADE_LENGTH = 0.3;   // seconds, push and shrink each

Animation load_aura(const std::string& stem, double length, bool loop) {
    std::vector<Picture> frames;
    for (const std::string& path : assets::aura_frames(stem))
        frames.push_back(assets::shared_picture(path));
    return Animation(std::move(frames), length, 0, loop);
}

// Back to frame 0; the accumulated time stays.
void rewind(Animation& one_shot) {
    one_shot.end_of_animation = false;
    one_shot.change_state(0);
}

void restart(Animation* animation) {
    if (!animation) return;
    animation->state = 0;
    animation->time_count = 0;
    animation->end_of_animation = false;
}

bool aura_built() {
    return vignette && vignette_push && vignette_shrink;
}

}  // namespace

void build_aura() {
    // The catalogue names the three sets: loop, push, shrink.
    const char* const* stem = assets::AURA_STEMS;
    vignette = std::make_unique<Animation>(load_aura(stem[0], AURA_LOOP_LENGTH, true));
    vignette_push = std::make_unique<Animation>(load_aura(stem[1], AURA_FADE_LENGTH, false));
    vignette_shrink = std::make_unique<Animation>(load_aura(stem[2], AURA_FADE_LENGTH, false));
}

void init_aura() {
    restart(vignette.get());
    restart(vignette_push.get());
    restart(vignette_shrink.get());
}

void aura_step(double dt) {
    if (!aura_built()) return;
    const double score = notefall::score;
    if (score > FOLLOW_SCORE) {
        vignette_push->check_state(dt);
    } else if (score > 0 && vignette_push->end_of_animation) {
        vignette_shrink->check_state(dt);
        if (vignette_shrink->end_of_animation) {
            rewind(*vignette_push);
            rewind(*vignette_shrink);
        }
    } else {
        rewind(*vignette_push);
        rewind(*vignette_shrink);
    }
    // The loop runs on unseen, so it comes back at whatever frame it reached.
    vignette->check_state(dt);
}

void vignette_check() {
    if (!zindi || !aura_built()) return;
    const Point c = zindi->get_position_center();
    const double score = notefall::score;
    // 50 itself counts as strong here but as weak in the step: at exactly 50
    // the loop stays visible while the fade runs unseen.
    if (score >= FOLLOW_SCORE) {
        if (vignette_push->end_of_animation)
            vignette->to_screen_center(c.x, c.y);
        else
            vignette_push->to_screen_center(c.x, c.y);
    } else if (score > 0 && vignette_push->end_of_animation && !vignette_shrink->end_of_animation) {
        vignette_shrink->to_screen_center(c.x, c.y);
    }
}

}  // namespace world
