/*
 * Checks that a timed object disappears after its delay in scaled game time, counted from its
 * first activation rather than its creation.
 */
#include <gtest/gtest.h>

#include "Scripts/Misc/DestroyAfterTime.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace fg {
namespace {

TEST(DestroyAfterTime, CountsFromFirstActivationInGameTime) {
    World world;
    world.Step(0.5f);
    GameObject& o = world.CreateObject("Effect");
    o.AddComponent<DestroyAfterTime>().timeToDestroy = 0.25f;
    ObjectRef effect(o);

    world.Step(0.125f);  // first activation at 0.625
    world.time().timeScale = 0;
    for (int frame = 0; frame < 10; ++frame) {
        world.Step(0.125f);
    }
    EXPECT_TRUE(effect);  // the clock stood still
    world.time().timeScale = 1;
    // Now 0.75, where a count from creation at 0.5 would already have ended; from 0.625 the end is
    // 0.875, the next step.
    world.Step(0.125f);
    EXPECT_TRUE(effect);
    world.Step(0.125f);
    EXPECT_FALSE(effect);
}

}  // namespace
}  // namespace fg
