// Stand-in until the world lands.
#include "world/animation.hpp"

#include <stdexcept>

namespace world {

Animation::Animation(std::vector<Picture> images, double length, int idle_state, bool loop)
    : images(std::move(images)), length(length), middle_time(length / this->images.size()),
      idle_state(idle_state), loop(loop) {}
void Animation::check_state(double) {}
void Animation::change_state(std::optional<int>) {}
void Animation::to_screen(double, double) const {}
void Animation::to_screen_center(double, double) const {}

Animator::Animator(std::vector<std::pair<std::string, Animation>> all, const std::string& first)
    : all_animations(std::move(all)), selected_animation(first) {}
void Animator::change_animation(const std::string& name) { selected_animation = name; }
Animation& Animator::animation(const std::string& name) {
    for (auto& [key, a] : all_animations)
        if (key == name) return a;
    throw std::out_of_range(name);
}
const Animation& Animator::animation(const std::string& name) const {
    return const_cast<Animator*>(this)->animation(name);
}
void Animator::to_screen(double, double) const {}
void Animator::check_state(double) {}
void Animator::reset_state() {}

}  // namespace world
