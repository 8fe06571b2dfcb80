/*
 * Checks that an occlusion grid reports a shape as hidden only when covered shapes, or the
 * output's edge, leave none of it visible. Each test resets the grid to an output size, covers
 * some quads and then asks about others. The grid may answer "not hidden" for a shape that is in
 * fact covered, but not the reverse.
 */
#include "platform/render/OcclusionGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace fg {
namespace {

std::array<SDL_FPoint, 4> Box(float x0, float y0, float x1, float y1) {
    return {SDL_FPoint{x0, y0}, SDL_FPoint{x1, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x0, y1}};
}

// The square of side `side` centred on (cx, cy), turned by `degrees`.
std::array<SDL_FPoint, 4> Turned(float cx, float cy, float side, float degrees) {
    // Half the side along each turned axis. At 0 degrees s is 0 and the corners come out in the
    // same order as Box gives them.
    float c = std::cos(degrees * 3.14159265f / 180) * side / 2;
    float s = std::sin(degrees * 3.14159265f / 180) * side / 2;
    return {SDL_FPoint{cx - c + s, cy - s - c}, SDL_FPoint{cx + c + s, cy + s - c},
            SDL_FPoint{cx + c - s, cy + s + c}, SDL_FPoint{cx - c - s, cy - s + c}};
}

TEST(OcclusionGrid, HidesOnlyWhatOpaqueShapesCoverEntirely) {
    OcclusionGrid grid;
    grid.Reset(200, 100);
    grid.Cover(Box(10, 10, 90, 60));
    grid.Cover(Turned(150, 50, 60, 30));
    struct Case {
        const char* name;
        std::array<SDL_FPoint, 4> shape;
        bool hidden;
    };
    // The margin case lies within the covered box but touches its edges, where cells are only
    // partly covered, so it counts as visible. A shape wholly off the output is hidden though
    // nothing covers it.
    const Case cases[] = {
        {"inside the box", Box(20, 20, 80, 50), true},
        {"reaching past its edge", Box(20, 20, 95, 50), false},
        {"in the margin of its edge cells", Box(10, 10, 20, 20), false},
        {"inside the turned square", Turned(150, 50, 30, 30), true},
        {"the turned square's corner cut off", Box(125, 25, 145, 35), false},
        {"a thin sliver turned inside the box", Turned(50, 35, 20, 45), true},
        {"between the two", Box(95, 40, 115, 45), false},
        {"off the output", Box(-50, -50, -10, -10), true},
        {"partly off the output, the rest uncovered", Box(-20, 20, 5, 30), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.Hides(c.shape), c.hidden) << c.name;
    }
    grid.Reset(200, 100);
    EXPECT_FALSE(grid.Hides(Box(20, 20, 80, 50))) << "a reset forgets what was covered";
}

TEST(OcclusionGrid, DegenerateShapesCoverNothing) {
    OcclusionGrid grid;
    grid.Reset(64, 64);
    grid.Cover(Box(10, 10, 10, 50));  // no width
    float nan = std::nanf("");
    grid.Cover({SDL_FPoint{nan, 0}, SDL_FPoint{64, 0}, SDL_FPoint{64, 64}, SDL_FPoint{0, 64}});
    // Were the NaN read as 0, the second shape would fill the whole output and hide this box.
    EXPECT_FALSE(grid.Hides(Box(20, 20, 30, 30)));
}

}  // namespace
}  // namespace fg
