/*
 * Plays a four-picture impact animation frame by frame and checks that the object shows its last
 * picture and then removes itself.
 */
#include <gtest/gtest.h>

#include "Scripts/Champion/ProjectileImpact.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/render/FrameAnimator.h"
#include "platform/render/SpriteRenderer.h"

namespace fg {
namespace {

TEST(ProjectileImpact, GoesOnceItsAnimationHasPlayedThrough) {
    World world;
    Template puff{"Impact", [](GameObject& o) {
                      o.AddComponent<SpriteRenderer>();
                      AnimatorController controller;
                      controller.states = {{.name = "Impact",
                                            .pictures = {"a.svg", "b.svg", "c.svg", "d.svg"},
                                            .framesPerSecond = 16,
                                            .loop = false}};
                      o.AddComponent<FrameAnimator>(controller);
                      o.AddComponent<ProjectileImpact>();
                  }};
    world.Step(0.0625f);
    // The reference turns false when the object is destroyed, so it can be tested after the impact
    // has gone.
    ObjectRef impact(world.Instantiate(puff, {1, 2, 0}));
    auto* sprite = impact->GetComponent<SpriteRenderer>();
    // Four pictures at 16 a second: a quarter of a second from its first frame.
    for (int frame = 0; frame < 4; ++frame) {
        world.Step(0.0625f);
    }
    EXPECT_TRUE(impact);
    EXPECT_EQ(sprite->picture(), "d.svg");
    // Each step shows one picture, so the fourth reaches "d.svg" with the object still alive. The
    // fifth completes the quarter second and removes it, which gives the last picture its full
    // time.
    world.Step(0.0625f);
    EXPECT_FALSE(impact);
}

}  // namespace
}  // namespace fg
