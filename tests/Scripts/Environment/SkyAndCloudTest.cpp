/*
 * Checks the changing skies and the drifting clouds by stepping small worlds by hand. A sky waits,
 * then fades the next picture in over the previous one, wrapping round after the last, and holds
 * still while the run is paused. A cloud drifts left and is replaced on the right once it passes
 * the edge. The sky tests follow the component's own state from frame to frame; the cloud tests
 * look at the objects left in the world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Environment/Cloud.h"
#include "Scripts/Environment/Sky.h"
#include "Scripts/GameManager.h"
#include "platform/core/World.h"
#include "tests/support/RunControllerScope.h"

namespace fg {
namespace {

constexpr float kFrame = 0.1f;

// Three stacked skies, of which only the first starts opaque. The component gets its list and
// times before the first step. The raw pointers refer to components that the world owns, so they
// hold as long as the scene does.
struct SkyScene {
    SkyScene() {
        GameObject& o = world.CreateObject("Sky");
        for (int i = 0; i < 3; ++i) {
            GameObject& child = world.CreateObject("Sky" + std::to_string(i), &o);
            auto& sprite = child.AddComponent<SpriteRenderer>("sky.svg");
            sprite.SetColor({1, 1, 1, i == 0 ? 1.0f : 0.0f});
            skies.push_back(&sprite);
        }
        sky = &o.AddComponent<Sky>();
        sky->Skies = skies;
        sky->SecondsToChange = 1;
        sky->TransitionSeconds = 1;
    }

    World world;
    std::vector<SpriteRenderer*> skies;
    Sky* sky = nullptr;
};

TEST(Sky, CyclesInOrderFadingTheNextInOverThePrevious) {
    SkyScene scene;
    std::vector<int> shown{scene.sky->CurrentSkyIndex};
    for (int frame = 0; frame < 200; ++frame) {
        scene.world.Step(kFrame);
        // An index is noted only when it changes, so the list holds the order of the skies and not
        // their durations.
        if (shown.back() != scene.sky->CurrentSkyIndex) {
            shown.push_back(scene.sky->CurrentSkyIndex);
            // The first fade frame writes alpha 0: the incoming sky starts transparent.
            scene.world.Step(kFrame);
            EXPECT_EQ(scene.skies[scene.sky->CurrentSkyIndex]->color().a, 0.0f);
            // The incoming sky is drawn above the previous one, which stays visible beneath it
            // during the fade.
            EXPECT_EQ(scene.skies[scene.sky->CurrentSkyIndex]->sortingOrder(), 1);
            EXPECT_EQ(scene.skies[scene.sky->PreviousSkyIndex]->sortingOrder(), 0);
        }
    }
    ASSERT_GE(shown.size(), 5u);
    // Five entries are enough to show the wrap from 2 back to 0 and the step after it.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 5),
              (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(Sky, FadeEndsOpaqueAndHidesThePreviousSkyAndStandsStillWhilePaused) {
    SkyScene scene;
    GameManager manager;  // only its paused flag is read
    // Declared after the manager, so the scope ends before the manager is destroyed.
    test::RunControllerScope controlled{manager};
    while (!scene.sky->IsTransitioning) {
        scene.world.Step(kFrame);
    }
    manager.paused = true;
    float decay = scene.sky->TimeDecaySeconds;
    // Five seconds, five times the length of the fade, so a fade that ignored the pause would be
    // over.
    for (int i = 0; i < 50; ++i) {
        scene.world.Step(kFrame);
    }
    EXPECT_EQ(scene.sky->TimeDecaySeconds, decay);
    manager.paused = false;
    while (scene.sky->IsTransitioning) {
        scene.world.Step(kFrame);
    }
    EXPECT_EQ(scene.skies[1]->color().a, 1.0f);
    EXPECT_EQ(scene.skies[0]->color().a, 0.0f);
    // The timer is back at 0 for the next wait.
    EXPECT_EQ(scene.sky->TimeDecaySeconds, 0.0f);
}

std::vector<GameObject*> Clouds(World& world) {
    std::vector<GameObject*> found;
    for (auto& root : world.roots()) {
        // A replaced cloud can still be among the roots after it was destroyed, so such objects
        // are passed over.
        if (!root->destroyed() && root->GetComponent<Cloud>()) {
            found.push_back(root.get());
        }
    }
    return found;
}

TEST(Cloud, IsReplacedByANewOneOnTheRightOnlyOncePastTheLeftEdge) {
    struct Case {
        float x;
        bool replaced;
    };
    // The edge is at x -13, and the two cases lie 0.01 to either side of it.
    for (Case c : {Case{-12.99f, false}, Case{-13.01f, true}}) {
        World world;
        Template cloudTemplate;
        // The template names itself as the replacement, so it is declared first and filled
        // afterwards.
        cloudTemplate = {"Cloud",
                         [&](GameObject& o) { o.AddComponent<Cloud>().Clouds = {&cloudTemplate}; }};
        GameObject& first = world.Instantiate(cloudTemplate, {c.x, 9, 1});
        // A very short step, so that drifting does not carry the first case over the edge.
        world.Step(0.001f);
        std::vector<GameObject*> clouds = Clouds(world);
        ASSERT_EQ(clouds.size(), 1u) << c.x;
        // Only the addresses are compared, because the first cloud may be gone by now.
        EXPECT_EQ(clouds[0] != &first, c.replaced) << c.x;
        if (c.replaced) {
            EXPECT_NEAR(clouds[0]->position().x, 23.0f, 0.01f);
            float y = clouds[0]->position().y;
            // The new height is one of three whole values, whatever height the old cloud had.
            EXPECT_TRUE(y == 8 || y == 9 || y == 10) << y;
        }
    }
}

TEST(Cloud, StandsStillAtTimeScaleZero) {
    World world;
    GameObject& cloud = world.CreateObject("Cloud");
    cloud.SetPosition({3, 9, 1});
    cloud.AddComponent<Cloud>();
    world.time().timeScale = 0;
    world.Step(kFrame);
    world.Step(kFrame);
    // Exact equality: at time scale 0 even two steps must not move it at all.
    EXPECT_EQ(cloud.position().x, 3.0f);
    world.time().timeScale = 1;
    world.Step(kFrame);
    EXPECT_LT(cloud.position().x, 3.0f);
}

}  // namespace
}  // namespace fg
