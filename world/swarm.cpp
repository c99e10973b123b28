#include "world/swarm.hpp"

#include <cmath>

#include "notefall/notefall.hpp"
#include "world/aura.hpp"

namespace world {

double time_left = 0;
bool is_win = false;

namespace {

constexpr double LEAVING_Y = HEIGHT - 100;  // a creature below this leaves by itself
constexpr double GONE_Y = HEIGHT + 20;      // and is dropped once below this
constexpr double LEAVING_STEP = 100;        // its goal lies this far below it, pixels
constexpr double FOLLOW_RADIUS = 250;       // pixels
constexpr double LED_OUT_Y = HEIGHT - 200;  // at time up, creatures below this are led out
constexpr int WAVE_EVERY = 20;              // whole seconds on the clock
constexpr double LAST_WAVE_ABOVE = 60;      // seconds on the clock
constexpr int WAVE_SIZE = 10;
constexpr double WAVE_COST = 1;  // seconds the clock loses with a wave

}  // namespace

void init_world() {
    zindi.reset();
    munchbugs.reset();
    time_left = 0;
    is_win = false;
    reset_random_int();
    init_aura();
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

}  // namespace world
