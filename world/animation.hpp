// Frame animations: an Animation steps through its pictures by time; an
// Animator holds a character's named animations and forwards to the selected.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/common.hpp"

namespace world {

class Animation {
public:
    std::vector<Picture> images;  // non-empty; frames may differ in size
    double length;                // seconds for one pass
    double middle_time;           // seconds per frame
    double time_count = 0;        // seconds since the last frame change
    int idle_state;
    int state = 0;
    bool loop;
    bool end_of_animation = false;

    Animation(std::vector<Picture> images, double length, int idle_state = 0, bool loop = true);
    // At most one frame change per call; time beyond middle_time is dropped.
    void check_state(double dt);
    // Absent: the next frame. Either way clears end_of_animation.
    void change_state(std::optional<int> specific = std::nullopt);
    // Draws onto base::screen; coordinates are truncated toward zero.
    void to_screen(double x, double y) const;
    void to_screen_center(double x, double y) const;
};

class Animator {
public:
    // Name to animation, in the order the entries were made.
    std::vector<std::pair<std::string, Animation>> all_animations;
    std::string selected_animation;

    Animator(std::vector<std::pair<std::string, Animation>> all_animations,
             const std::string& first_state);
    void change_animation(const std::string& name);
    Animation& animation(const std::string& name);  // throws std::out_of_range
    const Animation& animation(const std::string& name) const;
    Animation& selected() { return animation(selected_animation); }
    const Animation& selected() const { return animation(selected_animation); }
    void to_screen(double x, double y) const;
    void check_state(double dt);
    // The selected animation jumps to its idle frame; its time_count stays.
    void reset_state();
};

}  // namespace world
