/*
 * Checks how Zindi and the flying creatures turn, walk and come to rest, and what the factories
 * build. Most tests make their pictures and walk masks in memory, hand a goal or a point to the
 * character and compare its position, facing and frame with numbers worked out by hand. Those
 * numbers rest on two offsets from a character's (x, y): the steering point, from which direction
 * and distance are measured, at (x + 32, y - 35), and Zindi's feet, which are looked up in the
 * mask, at (x + 32, y + 70). The mask is shared through assets::bg_game_mask, so the tests of her
 * walk install one first.
 */
#include "world/characters.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "base/assets.hpp"
#include "shell/startup.hpp"
#include "world/swarm.hpp"

namespace {

using world::Animation;
using world::Animator;
using world::Character;
using world::Munchbug;
using world::Zindi;

// An opaque white picture, of which only the size matters here. The Picture takes over the surface
// and frees it through SurfaceDeleter.
Picture frame(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffffffff);
    return Picture(s, SurfaceDeleter());
}

Animation walk(int w, int h, double length) {
    return Animation({frame(w, h), frame(w, h), frame(w, h), frame(w, h)}, length);
}

// Zindi as the game builds her, with 64 x 100 frames made in memory.
Zindi test_zindi(double x = 500, double y = 500) {
    std::vector<std::pair<std::string, Animation>> walks;
    for (const char* name : {"DOWN_LEFT", "DOWN_RIGHT", "UP_LEFT", "UP_RIGHT"})
        walks.emplace_back(name, walk(64, 100, 1.2));
    // At 60 pixels per second a step of 0.25 s is 15 pixels. Walking starts switched off, so a
    // test that wants steps must set moving itself.
    return Zindi(Animator(std::move(walks), "DOWN_RIGHT"), 60, x, y, {1, -1});
}

// The frames are 40 x 30, unlike Zindi's 64 x 100, yet the steering point is still (x + 32, y -
// 35): that offset does not follow the picture's size.
Munchbug test_munchbug(double x, double y, int speed) {
    return Munchbug(Animator({{"LEFT", walk(40, 30, 0.1)}, {"RIGHT", walk(40, 30, 0.1)}}, "RIGHT"),
                    speed, x, y, {-1, 0});
}

// A walk mask of the window's size, walkable (white) but for black walls.
SurfacePtr mask_with_walls(const std::vector<SDL_Rect>& walls) {
    SurfacePtr mask(SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(mask.get(), nullptr, 0xffffffff);
    // The fill writes the pixel value as it is, without blending, so a wall is exactly opaque
    // black.
    for (const SDL_Rect& wall : walls) SDL_FillRect(mask.get(), &wall, 0xff000000);
    return mask;
}

// Puts a hand-made walk mask in place of the game's for one test.
class WalkMaskTest : public ::testing::Test {
protected:
    void SetUp() override { shell::reset_program(); }
    void TearDown() override { assets::bg_game_mask.reset(); }
    // Takes over the mask and frees the one installed before, so a test may call it once per case.
    void use_mask(SurfacePtr mask) { assets::bg_game_mask = std::move(mask); }
};

TEST_F(WalkMaskTest, EdgesAndColours) {
    SurfacePtr mask = mask_with_walls({{100, 100, 1, 1}});
    const Uint32 colours[] = {0x00000000 /* transparent black */, 0xfe000000 /* nearly opaque */,
                              0xff010000 /* nearly black */};
    for (int i = 0; i < 3; ++i) {
        SDL_Rect pixel{200 + i, 100, 1, 1};
        SDL_FillRect(mask.get(), &pixel, colours[i]);
    }
    use_mask(std::move(mask));
    struct Case {
        Point point;
        bool walkable;
    };
    const Case cases[] = {
        {{995.9, 10}, true},     {{996, 10}, false},  {{10, 795.9}, true}, {{10, 796}, false},
        {{-0.5, 10}, true},      {{-1, 10}, false},   {{10, -0.5}, true},  {{10, -1}, false},
        {{100.9, 100.9}, false}, {{101, 100}, true},  {{200, 100}, true},  {{201, 100}, true},
        {{202, 100}, true},      {{-1e12, 5}, false}, {{5, 1e12}, false},
    };
    const Zindi zindi = test_zindi();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(zindi.check_map_mask(c.point), c.walkable);
    }
}

// The mask's own size limits the walk as well: the last pixel of a 50 x 40 mask is (49, 39), and a
// lookup one further would leave its row or the surface.
TEST_F(WalkMaskTest, PointsOutsideASmallMaskAreNotWalkable) {
    SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(small.get(), nullptr, 0xffffffff);
    use_mask(std::move(small));
    const Zindi zindi = test_zindi();
    EXPECT_TRUE(zindi.check_map_mask({49, 39}));
    EXPECT_FALSE(zindi.check_map_mask({50, 39}));
    EXPECT_FALSE(zindi.check_map_mask({49, 40}));
}

// The wall test has to compare decoded colours, not raw pixel values: opaque black is 0xff000000
// in ARGB8888 but 0x000000ff in RGBA8888. A format without alpha counts as fully opaque.
TEST_F(WalkMaskTest, OpaqueBlackInAnyPixelFormat) {
    struct Case {
        const char* name;
        Uint32 format;
    };
    const Case cases[] = {
        {"ARGB8888", SDL_PIXELFORMAT_ARGB8888}, {"RGBA8888", SDL_PIXELFORMAT_RGBA8888},
        {"ABGR8888", SDL_PIXELFORMAT_ABGR8888}, {"RGB888 (no alpha)", SDL_PIXELFORMAT_RGB888},
        {"RGB24", SDL_PIXELFORMAT_RGB24},       {"RGB565", SDL_PIXELFORMAT_RGB565},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr mask(SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, c.format));
        SDL_FillRect(mask.get(), nullptr, SDL_MapRGBA(mask->format, 255, 255, 255, 255));
        SDL_Rect wall{5, 5, 1, 1};
        SDL_FillRect(mask.get(), &wall, SDL_MapRGBA(mask->format, 0, 0, 0, 255));
        // A dark blue, despite the name. RGB565 keeps five bits of blue, and 64 >> 3 = 8, so the
        // pixel does not round to black in that format either.
        SDL_Rect grey{7, 5, 1, 1};
        SDL_FillRect(mask.get(), &grey, SDL_MapRGBA(mask->format, 0, 0, 64, 255));
        use_mask(std::move(mask));
        const Zindi zindi = test_zindi();
        EXPECT_FALSE(zindi.check_map_mask({5, 5}));
        EXPECT_TRUE(zindi.check_map_mask({6, 5}));
        EXPECT_TRUE(zindi.check_map_mask({7, 5}));
    }
}

// She steps only when the distance is greater than 10: (538, 473) is 6 to the right and 8 down,
// exactly 10, and she stands.
TEST_F(WalkMaskTest, NoStepWithinTenPixelsOfTheSteeringPoint) {
    use_mask(mask_with_walls({}));
    struct Case {
        const char* name;
        Point goal;  // the steering point is (532, 465)
        bool moving;
        bool steps;
    };
    const Case cases[] = {
        {"on the steering point", {532, 465}, true, false},
        {"exactly 10 to the right", {542, 465}, true, false},
        {"exactly 10 on a slant", {538, 473}, true, false},
        {"just beyond 10", {542.01, 465}, true, true},
        {"far, walking off", {900, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zindi zindi = test_zindi();
        zindi.moving = c.moving;
        // Any frame but 0 would do. Standing shows as a return to 0, while a step of 0.1 s is
        // shorter than the 0.3 s a frame lasts and leaves the cycle on 2.
        zindi.animator.animation("DOWN_RIGHT").state = 2;
        zindi.move(c.goal, 0.1);
        EXPECT_EQ(zindi.x != 500 || zindi.y != 500, c.steps);
        // Standing puts the animation selected so far on its idle frame
        // before she turns to the pointer.
        EXPECT_EQ(zindi.animator.animation("DOWN_RIGHT").state, c.steps ? 2 : 0);
    }
}

TEST_F(WalkMaskTest, WalksStraightDownAtHerSpeed) {
    use_mask(mask_with_walls({}));
    Zindi zindi = test_zindi();
    zindi.moving = true;
    // Half a second at 60 pixels per second is 30 pixels, well short of the 135 between the
    // steering point and the goal.
    zindi.move({532, 600}, 0.5);  // the zero horizontal difference counts as right
    EXPECT_DOUBLE_EQ(zindi.x, 500);
    EXPECT_DOUBLE_EQ(zindi.y, 530);
    EXPECT_EQ(zindi.animator.selected_animation, "DOWN_RIGHT");
}

// Each axis is judged on its own. A step of 15 pixels toward (632, 565) splits into 10.6 each way,
// which would take the feet to 542.6 across, inside wall_right (540 to 559), and to 580.6 down,
// inside wall_below (580 to 599).
TEST_F(WalkMaskTest, WallsStopOnlyTheAxisThatWouldCrossThem) {
    // Her feet are at (x + 32, y + 70): (532, 570) from the start (500, 500).
    const SDL_Rect wall_right{540, 0, 20, HEIGHT};
    const SDL_Rect wall_below{0, 580, WIDTH, 20};
    struct Case {
        const char* name;
        std::vector<SDL_Rect> walls;
        Point goal;  // steering point (532, 465); 0.25 s is 15 pixels of walk
        double dx, dy;
    };
    const double diagonal = 15 / std::sqrt(2.0);
    const Case cases[] = {
        {"open ground, no faster on a diagonal", {}, {632, 565}, diagonal, diagonal},
        {"wall to the right: slides down", {wall_right}, {632, 565}, 0, diagonal},
        {"wall below: slides right", {wall_below}, {632, 565}, diagonal, 0},
        {"both blocked: stays", {wall_right, wall_below}, {632, 565}, 0, 0},
        {"wall behind her is no matter", {{500, 0, 20, HEIGHT}}, {632, 565}, diagonal, diagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_mask(mask_with_walls(c.walls));
        Zindi zindi = test_zindi();
        zindi.moving = true;
        zindi.move(c.goal, 0.25);
        EXPECT_NEAR(zindi.x, 500 + c.dx, 1e-9);
        EXPECT_NEAR(zindi.y, 500 + c.dy, 1e-9);
        // Two moves of 0.25 s make 0.5 s, past the 0.3 s of one frame but short of 0.6 s, so the
        // cycle stands on frame 1.
        zindi.move(c.goal, 0.25);
        // The walk cycle advances even when both steps were taken back.
        EXPECT_EQ(zindi.animator.selected().state, 1);
    }
}

// The feet may use the whole of the last pixel: 995.9 is still pixel 995, while 996.2 is off the
// map. On the left -0.5 is cut to pixel 0, but -1.2 becomes -1 and the step is refused.
TEST_F(WalkMaskTest, FeetAtTheMapsEdges) {
    use_mask(mask_with_walls({}));
    struct Case {
        const char* name;
        double x;    // start; her feet are 32 pixels right of it
        double dir;  // +1 walks right, -1 left
        double dt;   // 60 pixels per second
        bool steps;
    };
    const Case cases[] = {
        {"feet 995 -> 995.9", 963, 1, 0.9 / 60, true},
        {"feet 995 -> 996.2", 963, 1, 1.2 / 60, false},
        {"feet 0 -> -0.5", -32, -1, 0.5 / 60, true},
        {"feet 0 -> -1.2", -32, -1, 1.2 / 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zindi zindi = test_zindi(c.x, 300);
        zindi.moving = true;
        // The goal is 100 pixels away, beyond the 10 within which she stands, and its y is 300 -
        // 35 = 265, so the whole step is horizontal.
        zindi.move({c.x + 32 + c.dir * 100, 265}, c.dt);  // level with the steering point
        EXPECT_EQ(zindi.x != c.x, c.steps);
        EXPECT_DOUBLE_EQ(zindi.y, 300);
    }
}

// A difference of zero counts as right and as down. The {0, 0} case follows UP_LEFT on the same
// Zindi, which shows that she turns to DOWN_RIGHT instead of keeping her last facing.
TEST_F(WalkMaskTest, FacesThePointersQuadrantWhileWalkingIsOff) {
    use_mask(mask_with_walls({}));
    struct Case {
        Point offset;  // from the steering point
        const char* animation;
    };
    const Case cases[] = {
        {{30, 40}, "DOWN_RIGHT"}, {{-30, 40}, "DOWN_LEFT"}, {{30, -40}, "UP_RIGHT"},
        {{-30, -40}, "UP_LEFT"},  {{0, 0}, "DOWN_RIGHT"},   {{0, -5}, "UP_RIGHT"},
        {{-5, 0}, "DOWN_LEFT"},
    };
    Zindi zindi = test_zindi();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        zindi.move({532 + c.offset.x, 465 + c.offset.y}, 0.1);
        EXPECT_EQ(zindi.animator.selected_animation, c.animation);
        EXPECT_EQ(zindi.animator.selected().state, 0);
        EXPECT_DOUBLE_EQ(zindi.x, 500);
        EXPECT_DOUBLE_EQ(zindi.y, 500);
    }
}

// The offset (-30, 40) is 50 long, which gives (-0.6, 0.8); direction keeps only the signs.
TEST(CharacterTest, DirectionToMoveGivesAUnitVectorFromTheSteeringPoint) {
    Zindi zindi = test_zindi();
    Character::Vector v = zindi.direction_to_move({532 - 30, 465 + 40});
    EXPECT_DOUBLE_EQ(v.x, -0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    EXPECT_DOUBLE_EQ(v.length, 50);
    EXPECT_EQ(zindi.direction, (std::array<int, 2>{-1, 1}));

    // A length of zero cannot be divided by, so the vector must come back as zeroes and not as
    // NaN.
    v = zindi.direction_to_move({532, 465});
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.length, 0);

    // A creature's vertical element stays 0 whatever the goal.
    Munchbug bug = test_munchbug(300, 200, 40);
    bug.direction_to_move({900, 900});
    EXPECT_EQ(bug.direction, (std::array<int, 2>{1, 0}));
}

// Frame 0 is 40 x 30, so the centre is (10 + 20, 20 + 15) = (30, 35). Measured by frame 1, the one
// showing, it would be (50, 50), and the centre would jump as the frames change.
TEST(CharacterTest, CentreUsesFrameZeroOfTheSelectedAnimation) {
    Animation flight({frame(40, 30), frame(80, 60)}, 0.1);
    flight.state = 1;
    Munchbug bug(Animator({{"LEFT", flight}, {"RIGHT", flight}}, "RIGHT"), 40, 10, 20, {-1, 0});
    Point c = bug.get_position_center();
    EXPECT_DOUBLE_EQ(c.x, 30);
    EXPECT_DOUBLE_EQ(c.y, 35);
}

// Of the 47.4 pixels it flies about 37.4: x ends near 300 - 32 * 37.4 / 47.4 = 274.7 and y near
// 200 + 35 * 37.4 / 47.4 = 227.6. One step is 40 / 60 = 0.67 pixels, hence the tolerance of 0.7.
TEST(MunchbugTest, ComesToRestNearItsHomeAndKeepsBeating) {
    // The steering point (332, 165) is 47.4 pixels from the home point, so
    // the creature settles on that line once within 10 pixels of it.
    Munchbug bug = test_munchbug(300, 200, 40);
    std::set<int> frames_seen;
    for (int i = 0; i < 600; ++i) {
        bug.move(bug.first_position, 1.0 / 60);
        // The flight takes about a second (37.4 / 40), so five seconds in the creature is at rest.
        // Seeing all four frames from then on shows that, unlike Zindi, it does not drop to an
        // idle frame when it stops.
        if (i >= 300) frames_seen.insert(bug.animator.selected().state);
    }
    EXPECT_NEAR(bug.x, 274.7, 0.7);
    EXPECT_NEAR(bug.y, 227.6, 0.7);
    EXPECT_NEAR(world::distance({bug.x + 32, bug.y - 35}, bug.first_position), 10, 0.7);
    EXPECT_EQ(bug.animator.selected_animation, "LEFT");
    EXPECT_EQ(frames_seen.size(), 4u);
}

// The start lies outside the window, where Zindi's mask check would refuse the step; the creature
// still covers 50 * 0.5 = 25 pixels.
TEST(MunchbugTest, FliesAtItsSpeedWithoutAMask) {
    Munchbug bug = test_munchbug(-500, 2000, 50);
    bug.move({-500 + 32 + 300, 2000 - 35}, 0.5);
    EXPECT_DOUBLE_EQ(bug.x, -475);
    EXPECT_DOUBLE_EQ(bug.y, 2000);
    EXPECT_EQ(bug.animator.selected_animation, "RIGHT");
}

// The factories load the generated pictures from images/.
class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override { shell::reset_program(); }
    void TearDown() override { shell::reset_program(); }
};

TEST_F(FactoryTest, ZindiStartsStandingInTheMiddle) {
    std::unique_ptr<Zindi> zindi = world::set_zindi_character();
    EXPECT_EQ(zindi->x, 500);
    EXPECT_EQ(zindi->y, 500);
    EXPECT_EQ(zindi->speed, 60);
    EXPECT_FALSE(zindi->moving);
    EXPECT_EQ(zindi->direction, (std::array<int, 2>{1, -1}));
    EXPECT_EQ(zindi->animator.selected_animation, "DOWN_RIGHT");
    for (const char* name : {"DOWN_RIGHT", "DOWN_LEFT", "UP_RIGHT", "UP_LEFT"}) {
        const Animation& a = zindi->animator.animation(name);
        EXPECT_EQ(a.images.size(), 4u);
        EXPECT_DOUBLE_EQ(a.middle_time, 0.3);
        EXPECT_TRUE(a.loop);
    }
}

// Each creature draws x, y and speed in that order, so the ranges for creature i stand at asked[3
// * i] to asked[3 * i + 2]. Ten creatures draw 30 numbers, a multiple of 3, which keeps the
// answers in step for the second batch. That batch starts at blue again although the first ended
// on pink (9 % 4 = 1).
TEST_F(FactoryTest, CreaturesDrawPositionThenSpeedAndRunThroughTheColours) {
    std::vector<std::pair<int, int>> asked;
    int next = 0;
    const int answers[] = {150, 250, 44};
    // The lambda holds references to this test's locals, so nothing may call it once the test body
    // has ended.
    world::random_int = [&](int lo, int hi) {
        asked.emplace_back(lo, hi);
        return answers[next++ % 3];
    };
    for (int batch = 0; batch < 2; ++batch) {
        SCOPED_TRACE(batch);
        asked.clear();
        std::vector<Munchbug> swarm = world::set_munchbugs(10);
        ASSERT_EQ(swarm.size(), 10u);
        const char* colours[] = {"blue", "pink", "yellow", "brown"};
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const Munchbug& bug = swarm[i];
            std::string first = std::string("images/munchbug_") + colours[i % 4] + "_left_fly1.png";
            // Compares the picture handles, not the pixels: the creature must hold the shared
            // picture itself and not a copy of it.
            EXPECT_EQ(bug.animator.animation("LEFT").images[0], assets::shared_picture(first));
            EXPECT_EQ(bug.animator.selected_animation, "RIGHT");
            EXPECT_DOUBLE_EQ(bug.animator.animation("RIGHT").middle_time, 0.025);
            EXPECT_EQ(bug.x, 150);
            EXPECT_EQ(bug.y, 250);
            EXPECT_EQ(bug.speed, 44);
            EXPECT_EQ(bug.direction, (std::array<int, 2>{-1, 0}));
            EXPECT_EQ(bug.first_position.x, 150);
            EXPECT_EQ(bug.first_position.y, 250);
            EXPECT_EQ(asked[3 * i], (std::pair<int, int>{100, 900}));
            EXPECT_EQ(asked[3 * i + 1], (std::pair<int, int>{100, 500}));
            EXPECT_EQ(asked[3 * i + 2], (std::pair<int, int>{40, 55}));
        }
    }
}

// Kinds are numbered from 1 to 4; the numbers just outside either end must throw.
TEST_F(FactoryTest, OnlyFourCreatureKinds) {
    EXPECT_THROW(world::set_munchbug_character(0), std::invalid_argument);
    EXPECT_THROW(world::set_munchbug_character(5), std::invalid_argument);
}

}  // namespace
