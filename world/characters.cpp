#include "world/characters.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "base/assets.hpp"
#include "base/random.hpp"

namespace world {

std::unique_ptr<Zindi> zindi;
std::optional<std::vector<Munchbug>> munchbugs;

namespace {

// The steering point lies this far from the top-left corner, for every kind.
constexpr double STEER_DX = 32, STEER_DY = -35;
// Zindi's feet, the point tested against the walk mask.
constexpr double FOOT_DX = 32, FOOT_DY = 70;
// A goal this close to the steering point (pixels) or closer is reached.
constexpr double DEAD_ZONE = 10;
// The last walkable column and row: the feet keep 5 pixels off the edges.
constexpr double LAST_WALKABLE_X = WIDTH - 5, LAST_WALKABLE_Y = HEIGHT - 5;

constexpr int ZINDI_SPEED = 60;              // pixels per second
constexpr double ZINDI_WALK_LENGTH = 1.2;    // seconds per walk cycle
constexpr double MUNCHBUG_FLY_LENGTH = 0.1;  // seconds per wing cycle
constexpr int FRAMES = 4;

int sign_of(double difference) {
    return difference >= 0 ? 1 : -1;
}

// Frames 1 to 4 of "images/<stem>1.png" and on, shared by every character.
Animation load_frames(const std::string& stem, double length) {
    std::vector<Picture> frames;
    for (int i = 1; i <= FRAMES; ++i)
        frames.push_back(assets::shared_picture("images/" + stem + std::to_string(i) + ".png"));
    return Animation(std::move(frames), length);
}

// The pixel's colour, whatever the surface's format.
SDL_Color pixel_at(SDL_Surface* surface, int x, int y) {
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock) SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
        case 1:
            value = *p;
            break;
        case 2:
            value = *reinterpret_cast<const Uint16*>(p);
            break;
        case 3:
            value = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2])
                                                    : (p[0] | p[1] << 8 | p[2] << 16);
            break;
        default:
            value = *reinterpret_cast<const Uint32*>(p);
            break;
    }
    if (lock) SDL_UnlockSurface(surface);
    SDL_Color color;
    // Formats without alpha report 255: such a mask counts as opaque.
    SDL_GetRGBA(value, surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

}  // namespace

std::function<int(int lo, int hi)> random_int = base::random_draw;

void seed_random_int(std::uint32_t seed) {
    base::seed_random(seed);
    random_int = base::random_draw;
}

void reset_random_int() {
    base::reset_random();
    random_int = base::random_draw;
}

double distance(Point point1, Point point2) {
    return std::hypot(point2.x - point1.x, point2.y - point1.y);
}

Character::Character(Animator animator, int speed, double x, double y, std::array<int, 2> direction,
                     bool moving)
    : animator(std::move(animator)),
      speed(speed),
      x(x),
      y(y),
      direction(direction),
      moving(moving) {}

void Character::to_screen() const {
    animator.to_screen(x, y);
}

Point Character::get_position() const {
    return {x, y};
}

Point Character::steering_point() const {
    return {x + STEER_DX, y + STEER_DY};
}

Point Character::get_position_center() const {
    const SDL_Surface* frame = animator.selected().images[0].get();
    return {x + frame->w / 2.0, y + frame->h / 2.0};
}

Character::Vector Character::direction_to_move(Point goal) {
    const Point from = steering_point();
    double vx = goal.x - from.x;
    double vy = goal.y - from.y;
    // Only the signs change: a creature's vertical element stays 0.
    direction[0] = sign_of(vx) * std::abs(direction[0]);
    direction[1] = sign_of(vy) * std::abs(direction[1]);
    double length = std::hypot(vx, vy);
    if (length > 0) {
        vx /= length;
        vy /= length;
    }
    return {vx, vy, length};
}

void Zindi::move(Point goal, double dt) {
    Vector to_goal = direction_to_move(goal);
    if (moving && to_goal.length > DEAD_ZONE) {
        // Each axis is taken back on its own, so she slides along walls.
        double step_x = to_goal.x * speed * dt;
        x += step_x;
        if (!check_map_mask({x + FOOT_DX, y + FOOT_DY})) x -= step_x;
        double step_y = to_goal.y * speed * dt;
        y += step_y;
        if (!check_map_mask({x + FOOT_DX, y + FOOT_DY})) y -= step_y;
        animator.check_state(dt);
    } else {
        animator.reset_state();
    }
    check_direction();
}

bool Zindi::check_map_mask(Point point) const {
    const double px = std::trunc(point.x), py = std::trunc(point.y);
    // Written so that NaN fails too; the bounds come before any cast to int.
    if (!(px >= 0 && py >= 0 && px <= LAST_WALKABLE_X && py <= LAST_WALKABLE_Y)) return false;
    SDL_Surface* mask = assets::bg_game_mask.get();
    if (!mask) return false;
    const int ix = static_cast<int>(px), iy = static_cast<int>(py);
    if (ix >= mask->w || iy >= mask->h) return false;
    SDL_Color c = pixel_at(mask, ix, iy);
    return !(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255);
}

void Zindi::check_direction() {
    const char* name = direction[1] == 1 ? (direction[0] == 1 ? "DOWN_RIGHT" : "DOWN_LEFT")
                                         : (direction[0] == 1 ? "UP_RIGHT" : "UP_LEFT");
    animator.change_animation(name);
}

Munchbug::Munchbug(Animator animator, int speed, double x, double y, std::array<int, 2> direction)
    : Character(std::move(animator), speed, x, y, direction, true), first_position{x, y} {}

void Munchbug::move(Point goal, double dt) {
    Vector to_goal = direction_to_move(goal);
    // No mask and no bounds: creatures fly over anything, off the window too.
    if (to_goal.length > DEAD_ZONE) {
        x += to_goal.x * speed * dt;
        y += to_goal.y * speed * dt;
    }
    // The wings beat while hovering too.
    animator.check_state(dt);
    check_direction();
}

void Munchbug::check_direction() {
    animator.change_animation(direction[0] == 1 ? "RIGHT" : "LEFT");
}

std::vector<std::string> character_picture_paths() {
    std::vector<std::string> paths;
    auto frames = [&paths](const std::string& stem) {
        for (int i = 1; i <= FRAMES; ++i)
            paths.push_back("images/" + stem + std::to_string(i) + ".png");
    };
    for (const char* walk :
         {"zindi_down_left", "zindi_down_right", "zindi_up_left", "zindi_up_right"})
        frames(walk);
    for (const char* colour : {"blue", "pink", "yellow", "brown"})
        for (const char* side : {"_left_fly", "_right_fly"})
            frames(std::string("munchbug_") + colour + side);
    return paths;
}

void check_character_pictures() {
    for (const std::string& path : character_picture_paths()) assets::load_picture(path, nullptr);
}

std::unique_ptr<Zindi> set_zindi_character() {
    std::vector<std::pair<std::string, Animation>> walks;
    walks.emplace_back("DOWN_LEFT", load_frames("zindi_down_left", ZINDI_WALK_LENGTH));
    walks.emplace_back("DOWN_RIGHT", load_frames("zindi_down_right", ZINDI_WALK_LENGTH));
    walks.emplace_back("UP_LEFT", load_frames("zindi_up_left", ZINDI_WALK_LENGTH));
    walks.emplace_back("UP_RIGHT", load_frames("zindi_up_right", ZINDI_WALK_LENGTH));
    return std::make_unique<Zindi>(Animator(std::move(walks), "DOWN_RIGHT"), ZINDI_SPEED,
                                   WIDTH / 2.0, HEIGHT / 2.0 + 100, std::array<int, 2>{1, -1});
}

Munchbug set_munchbug_character(int type) {
    static const char* const COLOURS[] = {"blue", "pink", "yellow", "brown"};
    if (type < 1 || type > 4)
        throw std::invalid_argument("no creature kind " + std::to_string(type));
    const std::string stem = std::string("munchbug_") + COLOURS[type - 1];
    std::vector<std::pair<std::string, Animation>> flights;
    flights.emplace_back("LEFT", load_frames(stem + "_left_fly", MUNCHBUG_FLY_LENGTH));
    flights.emplace_back("RIGHT", load_frames(stem + "_right_fly", MUNCHBUG_FLY_LENGTH));
    // Drawn one by one: the order x, y, speed makes seeded games repeatable.
    const int x = random_int(100, WIDTH - 100);
    const int y = random_int(100, HEIGHT - 300);
    const int speed = random_int(40, 55);
    return Munchbug(Animator(std::move(flights), "RIGHT"), speed, x, y, {-1, 0});
}

std::vector<Munchbug> set_munchbugs(int amount) {
    std::vector<Munchbug> swarm;
    swarm.reserve(amount);
    int kind = 0;
    for (int i = 0; i < amount; ++i) {
        ++kind;
        swarm.push_back(set_munchbug_character(kind));
        if (kind == 4) kind = 0;
    }
    return swarm;
}

}  // namespace world
