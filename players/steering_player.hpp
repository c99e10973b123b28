// A scripted player for whole games: steers Zindi as a good player would,
// gathering the waiting creatures and leading them down out of the map. The
// full-game test plays with it, and the screenshot driver uses it to reach a
// won game in the real window.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <vector>

#include "base/common.hpp"
#include "world/characters.hpp"

namespace steering {

constexpr double FRAME = 1.0 / 60;  // seconds
// Zindi's feet lie this far below her steering point, pixels.
constexpr double FEET_BELOW_STEERING = 105;

// A coarse grid over the positions of Zindi's feet, for finding her way
// around the obstacles of the walk mask.
class WalkGrid {
public:
    static constexpr int CELL = 10;  // pixels
    static constexpr int COLS = WIDTH / CELL, ROWS = HEIGHT / CELL;

    WalkGrid() {
        const world::Zindi& zindi = *world::zindi;
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                // Walkable with some room around, so her steps along a path
                // are not taken back at corners.
                Point p = centre_of({c, r});
                bool clear = true;
                for (double dx : {-4.0, 0.0, 4.0})
                    for (double dy : {-4.0, 0.0, 4.0})
                        clear = clear && zindi.check_map_mask({p.x + dx, p.y + dy});
                open_[r * COLS + c] = clear;
            }
    }

    struct Cell {
        int c, r;
    };
    static Point centre_of(Cell cell) {
        return {cell.c * CELL + CELL / 2.0, cell.r * CELL + CELL / 2.0};
    }
    static Cell cell_of(Point feet) {
        return {std::clamp(static_cast<int>(feet.x) / CELL, 0, COLS - 1),
                std::clamp(static_cast<int>(feet.y) / CELL, 0, ROWS - 1)};
    }
    bool open(Cell cell) const { return open_[cell.r * COLS + cell.c]; }
    static bool inside(Cell cell) {
        return cell.c >= 0 && cell.r >= 0 && cell.c < COLS && cell.r < ROWS;
    }
    static std::array<Cell, 4> neighbours(Cell cell) {
        return {Cell{cell.c + 1, cell.r}, Cell{cell.c - 1, cell.r}, Cell{cell.c, cell.r + 1},
                Cell{cell.c, cell.r - 1}};
    }

    // Steps from `from` to every open cell; -1 where it cannot be reached.
    std::vector<int> steps_from(Cell from) const {
        std::vector<int> steps(COLS * ROWS, -1);
        std::deque<Cell> queue{from};
        steps[from.r * COLS + from.c] = 0;
        while (!queue.empty()) {
            Cell cell = queue.front();
            queue.pop_front();
            const int here = steps[cell.r * COLS + cell.c];
            for (Cell next : neighbours(cell)) {
                if (!inside(next) || !open(next) || steps[next.r * COLS + next.c] >= 0) continue;
                steps[next.r * COLS + next.c] = here + 1;
                queue.push_back(next);
            }
        }
        return steps;
    }

    // The cells from `from` to `to`, both included; empty when unreachable.
    // `from` may be closed: her feet can stand closer to a wall than a cell.
    std::vector<Cell> path(Cell from, Cell to) const {
        std::vector<int> steps = steps_from(from);
        if (steps[to.r * COLS + to.c] < 0) return {};
        std::vector<Cell> cells{to};
        Cell cell = to;
        while (steps[cell.r * COLS + cell.c] > 0) {
            for (Cell next : neighbours(cell)) {
                if (!inside(next)) continue;
                if (steps[next.r * COLS + next.c] == steps[cell.r * COLS + cell.c] - 1) {
                    cell = next;
                    break;
                }
            }
            cells.push_back(cell);
        }
        std::reverse(cells.begin(), cells.end());
        return cells;
    }

private:
    std::vector<bool> open_ = std::vector<bool>(COLS * ROWS);
};

// The player: goes to a point that covers most waiting creatures, lets them
// gather round, perhaps picks up a second group on the way, leads them all
// down below y 700 and starts again. Choices go by creatures led out per
// second of walking and waiting.
class Player {
public:
    Player() {
        const SDL_Surface* frame = world::zindi->animator.selected().images[0].get();
        // From her feet to her centre, which her followers fly to.
        feet_to_centre_ = {frame->w / 2.0 - 32, frame->h / 2.0 - 70};
    }

    // The pointer position for this frame.
    SDL_Point steer() {
        if (phase_ == Phase::GATHER && arrived()) {
            phase_ = Phase::WAIT;
            waited_ = 0;
        }
        if (phase_ == Phase::WAIT) {
            waited_ += FRAME;
            // Close followers keep up on the way: she is only 5 to 20 pixels
            // per second faster than they are.
            const double walk_down = (DROP_FEET_Y - feet().y) / WALK_SPEED + 2;
            bool gathered = true;
            for (const world::Munchbug* bug : followers()) {
                const double lag = (WALK_SPEED - bug->speed) * walk_down;
                if (world::distance(centre(), bug->get_position()) + lag > 230) gathered = false;
            }
            if (gathered || waited_ > 6) choose();
        }
        if (phase_ == Phase::LEAD && arrived()) {
            phase_ = Phase::DROP;
            waited_ = 0;
        }
        // Followers still above y 700 would turn back with her.
        if (phase_ == Phase::DROP) {
            waited_ += FRAME;
            if (followers().empty() || waited_ > 8) phase_ = Phase::CHOOSE;
        }
        if (phase_ == Phase::CHOOSE || (phase_ == Phase::STANDBY && !waiting().empty())) choose();
        return pointer();
    }

private:
    enum class Phase { CHOOSE, GATHER, WAIT, LEAD, DROP, STANDBY };

    // Where she lets her followers go: as low as she can walk, so they pass
    // y 700 well before they catch up with her.
    static constexpr double DROP_FEET_Y = 770;
    static constexpr double WALK_SPEED = 60;  // pixels per second
    // A little inside the 250 pixels of the follow test, pixels.
    static constexpr double GATHER_REACH = 240;

    Point feet() const { return {world::zindi->x + 32, world::zindi->y + 70}; }
    Point centre() const { return world::zindi->get_position_center(); }
    Point centre_at(Point feet) const {
        return {feet.x + feet_to_centre_.x, feet.y + feet_to_centre_.y};
    }

    // Creatures that follow her now, and creatures at or on their way home.
    using Creatures = std::vector<const world::Munchbug*>;
    Creatures followers() const { return select(true); }
    Creatures waiting() const { return select(false); }
    Creatures select(bool following) const {
        Creatures chosen;
        for (const world::Munchbug& bug : *world::munchbugs)
            if (bug.y <= 700 && (world::distance(centre(), bug.get_position()) < 250) == following)
                chosen.push_back(&bug);
        return chosen;
    }

    static double seconds_down_from(Point feet) {
        return std::max(0.0, DROP_FEET_Y - feet.y) / WALK_SPEED;
    }

    // The best next move: lead the followers down now, or first gather the
    // creatures round another point; with nobody to lead, wait mid-map.
    void choose() {
        const std::size_t following = followers().size();
        const Creatures at_home = waiting();
        const std::vector<int> steps = grid_.steps_from(WalkGrid::cell_of(feet()));
        const double overhead = 4;  // seconds of gathering and dropping
        double best_value = following > 0 ? following / (seconds_down_from(feet()) + 2) : 0;
        WalkGrid::Cell best{-1, -1};
        for (int r = 0; r < WalkGrid::ROWS; r += 2)
            for (int c = 0; c < WalkGrid::COLS; c += 2) {
                const int to_here = steps[r * WalkGrid::COLS + c];
                if (to_here < 0) continue;
                const double walk = to_here * WalkGrid::CELL / WALK_SPEED;
                // Followers fall behind on a long walk.
                if (following > 0 && walk > 8) continue;
                const Point there = WalkGrid::centre_of({c, r});
                int covered = 0;
                for (const world::Munchbug* bug : at_home)
                    covered +=
                        world::distance(centre_at(there), bug->get_position()) < GATHER_REACH;
                if (covered == 0) continue;
                const double value =
                    (following + covered) / (walk + seconds_down_from(there) + overhead);
                if (value > best_value) {
                    best_value = value;
                    best = {c, r};
                }
            }
        if (best.c >= 0) {
            go_to(best);
            phase_ = Phase::GATHER;
        } else if (following > 0) {
            lead_down();
        } else {
            // Nobody to lead: wait mid-map for the next wave.
            go_to(nearest_open({500, 500}, steps));
            phase_ = Phase::STANDBY;
        }
    }

    // Down, and sideways towards the creatures she will fetch next, as far as
    // her followers keep up.
    void lead_down() {
        const std::vector<int> steps = grid_.steps_from(WalkGrid::cell_of(feet()));
        const double down = DROP_FEET_Y - feet().y;
        const double reach =
            std::sqrt(std::max(0.0, 7 * 7 * WALK_SPEED * WALK_SPEED - down * down));
        const double next_x =
            std::clamp(next_gathering_x(steps), feet().x - reach, feet().x + reach);
        go_to(nearest_open({next_x, DROP_FEET_Y}, steps));
        phase_ = Phase::LEAD;
    }

    // The x of the point covering most creatures that do not follow her now.
    double next_gathering_x(const std::vector<int>& steps) const {
        const Creatures at_home = waiting();
        int best_covered = 0;
        double best_x = feet().x;
        for (int r = 0; r < WalkGrid::ROWS; r += 2)
            for (int c = 0; c < WalkGrid::COLS; c += 2) {
                if (steps[r * WalkGrid::COLS + c] < 0) continue;
                const Point there = WalkGrid::centre_of({c, r});
                int covered = 0;
                for (const world::Munchbug* bug : at_home)
                    covered +=
                        world::distance(centre_at(there), bug->get_position()) < GATHER_REACH;
                if (covered > best_covered) {
                    best_covered = covered;
                    best_x = there.x;
                }
            }
        return best_x;
    }

    // The reachable cell whose centre is nearest to `feet`.
    static WalkGrid::Cell nearest_open(Point feet, const std::vector<int>& steps) {
        WalkGrid::Cell best{-1, -1};
        double best_distance = 1e9;
        for (int r = 0; r < WalkGrid::ROWS; ++r)
            for (int c = 0; c < WalkGrid::COLS; ++c) {
                const double d = world::distance(WalkGrid::centre_of({c, r}), feet);
                if (steps[r * WalkGrid::COLS + c] >= 0 && d < best_distance) {
                    best_distance = d;
                    best = {c, r};
                }
            }
        return best;
    }

    void go_to(WalkGrid::Cell cell) {
        path_ = grid_.path(WalkGrid::cell_of(feet()), cell);
        goal_ = WalkGrid::centre_of(cell);
    }

    bool arrived() const { return path_.empty() || world::distance(feet(), goal_) < 11; }

    SDL_Point pointer() const {
        Point target = feet();
        if (!path_.empty()) {
            // A few cells ahead along the path, beyond her 10-pixel dead zone.
            std::size_t nearest = 0;
            for (std::size_t i = 0; i < path_.size(); ++i)
                if (world::distance(WalkGrid::centre_of(path_[i]), feet()) <
                    world::distance(WalkGrid::centre_of(path_[nearest]), feet()))
                    nearest = i;
            target = nearest + 3 >= path_.size() ? goal_ : WalkGrid::centre_of(path_[nearest + 3]);
        }
        return {static_cast<int>(std::lround(target.x)),
                static_cast<int>(std::lround(target.y - FEET_BELOW_STEERING))};
    }

    WalkGrid grid_;
    Point feet_to_centre_;
    Phase phase_ = Phase::CHOOSE;
    std::vector<WalkGrid::Cell> path_;
    Point goal_;
    double waited_ = 0;
};

}  // namespace steering
