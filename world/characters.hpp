// Zindi and the Munchbugs: animated characters at fractional positions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "world/animation.hpp"

namespace world {

double distance(Point point1, Point point2);

class Character {
public:
    struct Vector {
        double x, y, length;  // unit vector (or 0, 0) and the original length
    };

    Animator animator;
    int speed;                     // pixels per second
    double x, y;                   // top-left corner of the picture
    std::array<int, 2> direction;  // signs give the facing: +1 right/down
    bool moving;

    Character(Animator animator, int speed, double x, double y, std::array<int, 2> direction,
              bool moving = false);
    virtual ~Character() = default;
    // Spelled out because the virtual destructor would otherwise turn every
    // move of a creature list (removal, waves) into a copy.
    Character(const Character&) = default;
    Character(Character&&) = default;
    Character& operator=(const Character&) = default;
    Character& operator=(Character&&) = default;

    void to_screen() const;
    Point get_position() const;
    // Centre of frame 0 of the selected animation.
    Point get_position_center() const;
    // (x + 32, y - 35): where the way towards a goal starts.
    Point steering_point() const;
    // From the steering point to goal; sets direction's signs.
    Vector direction_to_move(Point goal);
};

class Zindi : public Character {
public:
    using Character::Character;
    void move(Point goal, double dt);
    // Walkable: inside 0..995 x 0..795, inside the mask, not opaque black.
    bool check_map_mask(Point point) const;
    void check_direction();
};

class Munchbug : public Character {
public:
    Point first_position;  // home point

    Munchbug(Animator animator, int speed, double x, double y, std::array<int, 2> direction);
    void move(Point goal, double dt);
    void check_direction();
};

// Uniform whole number in [lo, hi] for the creatures' homes and speeds:
// from the game's one seeded source (base/random, which the wrong notes
// draw from too) unless a caller puts a function of its own here.
extern std::function<int(int lo, int hi)> random_int;
// Seeds the game's one source and points random_int back at it: games begun
// after it make the same creatures and the same wrong notes every time.
void seed_random_int(std::uint32_t seed);
// seed_random_int with the run's seed, drawn once per run from the system:
// the draws a fresh program makes.
void reset_random_int();

// Throw GameFileError when a picture is missing.
// Every picture a game start and its waves load: Zindi's walks and each
// creature's flights, four frames each.
std::vector<std::string> character_picture_paths();
// Opens and decodes each of them once and lets them go, so that start-up
// finds a missing or damaged one rather than the first game; throws as
// loading them does. They are still loaded for good at a game's start.
void check_character_pictures();
std::unique_ptr<Zindi> set_zindi_character();
Munchbug set_munchbug_character(int type);  // type 1..4: blue, pink, yellow, brown
std::vector<Munchbug> set_munchbugs(int amount);

// The objects of a game: present exactly while game_state is "Game".
extern std::unique_ptr<Zindi> zindi;
extern std::optional<std::vector<Munchbug>> munchbugs;

}  // namespace world
