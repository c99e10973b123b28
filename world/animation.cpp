#include "world/animation.hpp"

#include <stdexcept>

#include "base/pixels.hpp"

namespace world {

namespace {

// Blits `picture` with its top-left corner at (x, y), truncated toward zero.
// Without a window (rule tests) there is nothing to draw on.
void blit(SDL_Surface* picture, double x, double y) {
    if (!base::screen) return;
    base::blit(picture, base::screen, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

Animation::Animation(std::vector<Picture> images, double length, int idle_state, bool loop)
    : images(std::move(images)), length(length), idle_state(idle_state), loop(loop) {
    // An empty set would divide by zero here and index nothing when drawn.
    if (this->images.empty()) throw std::invalid_argument("an animation needs a frame");
    middle_time = length / static_cast<double>(this->images.size());
}

void Animation::check_state(double dt) {
    time_count += dt;
    if (time_count < middle_time) return;
    // The overshoot is dropped, so every frame stays up for a full middle_time.
    time_count = 0;
    if (state < static_cast<int>(images.size()) - 1)
        change_state();
    else if (loop)
        change_state(0);
    else
        end_of_animation = true;
}

void Animation::change_state(std::optional<int> specific) {
    state = specific ? *specific : state + 1;
    end_of_animation = false;
}

void Animation::to_screen(double x, double y) const {
    blit(images[state].get(), x, y);
}

void Animation::to_screen_center(double x, double y) const {
    const SDL_Surface* frame = images[state].get();
    to_screen(x - frame->w / 2.0, y - frame->h / 2.0);
}

Animator::Animator(std::vector<std::pair<std::string, Animation>> all_animations,
                   const std::string& first_state)
    : all_animations(std::move(all_animations)) {
    change_animation(first_state);
}

void Animator::change_animation(const std::string& name) {
    selected_animation = name;
}

Animation& Animator::animation(const std::string& name) {
    for (auto& [key, animation] : all_animations)
        if (key == name) return animation;
    throw std::out_of_range("no animation named " + name);
}

const Animation& Animator::animation(const std::string& name) const {
    for (const auto& [key, animation] : all_animations)
        if (key == name) return animation;
    throw std::out_of_range("no animation named " + name);
}

void Animator::to_screen(double x, double y) const {
    selected().to_screen(x, y);
}

void Animator::check_state(double dt) {
    selected().check_state(dt);
}

void Animator::reset_state() {
    Animation& current = selected();
    current.change_state(current.idle_state);
}

}  // namespace world
