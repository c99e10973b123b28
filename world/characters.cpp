// Stand-in until the world lands.
#include "world/characters.hpp"

namespace world {

std::function<int(int, int)> random_int;
std::unique_ptr<Zindi> zindi;
std::optional<std::vector<Munchbug>> munchbugs;

double distance(Point, Point) { return 0; }
Character::Character(Animator animator, int speed, double x, double y,
                     std::array<int, 2> direction, bool moving)
    : animator(std::move(animator)), speed(speed), x(x), y(y), direction(direction),
      moving(moving) {}
void Character::to_screen() const {}
Point Character::get_position() const { return {x, y}; }
Point Character::get_position_center() const { return {x, y}; }
Character::Vector Character::direction_to_move(Point) { return {0, 0, 0}; }
void Zindi::move(Point, double) {}
bool Zindi::check_map_mask(Point) const { return true; }
void Zindi::check_direction() {}
Munchbug::Munchbug(Animator animator, int speed, double x, double y, std::array<int, 2> direction)
    : Character(std::move(animator), speed, x, y, direction, true), first_position{x, y} {}
void Munchbug::move(Point, double) {}
void Munchbug::check_direction() {}
std::unique_ptr<Zindi> set_zindi_character() {
    return std::make_unique<Zindi>(Animator({}, ""), 60, 500, 500, std::array<int, 2>{1, -1});
}
Munchbug set_munchbug_character(int) { return Munchbug(Animator({}, ""), 40, 300, 200, {-1, 0}); }
std::vector<Munchbug> set_munchbugs(int) { return {}; }

}  // namespace world
