#include "world/swarm.hpp"

#include <cmath>
#include <string>

#include "base/assets.hpp"
#include "notefall/notefall.hpp"

namespace world {

double time_left = 0;
bool is_win = false;
std::unique_ptr<Animation> vignette, vignette_push, vignette_shrink;

namespace {

constexpr double LEAVING_Y = HEIGHT - 100;  // a creature below this leaves by itself
constexpr double GONE_Y = HEIGHT + 20;      // and is dropped once below this
constexpr double LEAVING_STEP = 100;        // its goal lies this far below it, pixels
constexpr double FOLLOW_RADIUS = 250;       // pixels
constexpr double FOLLOW_SCORE = 50;         // the music must be above this to lead
constexpr double LED_OUT_Y = HEIGHT - 200;  // at time up, creatures below this are led out
constexpr int WAVE_EVERY = 20;              // whole seconds on the clock
constexpr double LAST_WAVE_ABOVE = 60;      // seconds on the clock
constexpr int WAVE_SIZE = 10;
constexpr double WAVE_COST = 1;  // seconds the clock loses with a wave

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

void init_world() {
    zindi.reset();
    munchbugs.reset();
    time_left = 0;
    is_win = false;
    reset_random_int();
    restart(vignette.get());
    restart(vignette_push.get());
    restart(vignette_shrink.get());
}

void build_aura() {
    // The catalogue names the three sets: loop, push, shrink.
    const char* const* stem = assets::AURA_STEMS;
    vignette = std::make_unique<Animation>(load_aura(stem[0], AURA_LOOP_LENGTH, true));
    vignette_push = std::make_unique<Animation>(load_aura(stem[1], AURA_FADE_LENGTH, false));
    vignette_shrink = std::make_unique<Animation>(load_aura(stem[2], AURA_FADE_LENGTH, false));
}

void munchbug_behaviour(double dt) {
    if (!zindi || !munchbugs) return;
    // Zindi stands still during the pass.
    const Point center = zindi->get_position_center();
    const bool music_leads = notefall::score > FOLLOW_SCORE;
    std::vector<bool> gone(munchbugs->size(), false);
    for (std::size_t i = 0; i < munchbugs->size(); ++i) {
        Munchbug& munchbug = (*munchbugs)[i];
        // The state is decided from where the creature was before its step.
        const Point at = munchbug.get_position();
        if (at.y > LEAVING_Y) {
            munchbug.move({at.x, at.y + LEAVING_STEP}, dt);
            gone[i] = at.y > GONE_Y;
        } else if (distance(center, at) < FOLLOW_RADIUS && music_leads) {
            munchbug.move(center, dt);
        } else {
            munchbug.move(munchbug.first_position, dt);
        }
    }
    // Removed only after the pass, so every creature takes its step this frame.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < munchbugs->size(); ++i)
        if (!gone[i]) {
            if (kept != i) (*munchbugs)[kept] = std::move((*munchbugs)[i]);
            ++kept;
        }
    munchbugs->erase(munchbugs->begin() + kept, munchbugs->end());
}

bool check_game_progress(double dt) {
    if (!zindi || !munchbugs) return false;
    bool over = false;
    // Checked every frame, also after time up and under the closing curtain.
    if (munchbugs->empty()) {
        is_win = true;
        over = true;
    }
    const double whole_seconds = std::trunc(time_left);
    if (std::fmod(whole_seconds, WAVE_EVERY) == 0 && time_left > LAST_WAVE_ABOVE) {
        std::vector<Munchbug> wave = set_munchbugs(WAVE_SIZE);
        for (Munchbug& munchbug : wave) munchbugs->push_back(std::move(munchbug));
        // Moves the clock below this whole second, so it brings one wave only.
        time_left -= WAVE_COST;
    }
    if (time_left <= 0) {
        // The game waits while every creature is being led out.
        const Point at_zindi = zindi->get_position();
        for (const Munchbug& munchbug : *munchbugs) {
            const Point at = munchbug.get_position();
            if (!(distance(at_zindi, at) < FOLLOW_RADIUS && at.y > LED_OUT_Y)) {
                over = true;
                break;
            }
        }
    } else {
        time_left -= dt;
    }
    return over;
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
