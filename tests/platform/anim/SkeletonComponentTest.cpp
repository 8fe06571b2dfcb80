/*
 * Checks the two components that put an animated skeleton on a game object, one drawing in world
 * units and one in screen pixels, against the shared fixture skeleton. World::Step moves their
 * animation clocks, and AppendDrawCommands is called directly on the component, so the resulting
 * draw commands can be read without a renderer. Time scale, active state and transforms all belong
 * to the world or its objects, so each test builds a World of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/World.h"
#include "tests/platform/anim/SkeletonFixture.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// A turn of 90 degrees leaves tiny floating-point remainders, so points are compared within a
// tolerance.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(SkeletonAnimation, AdvancesOnTheScaledGameClock) {
    World world;
    auto& fort = world.CreateObject("Fort").AddComponent<SkeletonAnimation>(testing::LoadFixture());
    ASSERT_TRUE(fort.state().SetAnimation("wave", true));
    world.time().timeScale = 0.5f;
    world.Step(0.5f);
    // 0.5 s at half speed is 0.25 s; these values are exact in binary, so plain equality holds.
    EXPECT_EQ(fort.state().time(), 0.25f);
    world.time().timeScale = 0;
    world.Step(0.5f);
    EXPECT_EQ(fort.state().time(), 0.25f);
}

TEST(SkeletonAnimation, DrawsAtItsOwnersWorldTransformWhileActive) {
    World world;
    GameObject& parent = world.CreateObject("Slots");
    parent.SetLocalPosition({4, 0});
    GameObject& guard = world.CreateObject("Guard", &parent);
    guard.SetLocalPosition({1, 2});
    guard.SetMirrored(true);
    auto& animation = guard.AddComponent<SkeletonAnimation>(testing::LoadFixture());
    animation.sortingOrder = 5;

    std::vector<DrawCommand> commands;
    animation.AppendDrawCommands(commands);
    ASSERT_EQ(commands.size(), 2u);
    // The owner stands at (4 + 1, 0 + 2) = (5, 2) and the unmirrored hand at (0.5, 1.25) from it,
    // so mirroring gives x = 5 - 0.5 and y = 2 + 1.25.
    ExpectNear(commands[1].transform.Apply({0, 0}), {4.5f, 3.25f});  // hand, arm mirrored left
    EXPECT_EQ(commands[1].sortingOrder, 5);
    EXPECT_EQ(commands[0].depth, static_cast<float>(guard.id()));

    // Drawing appends to the vector, so the earlier commands must go before an empty result can
    // prove anything.
    commands.clear();
    guard.SetActive(false);
    animation.AppendDrawCommands(commands);
    EXPECT_TRUE(commands.empty());
    guard.SetActive(true);
    animation.SetEnabled(false);
    animation.AppendDrawCommands(commands);
    EXPECT_TRUE(commands.empty());
}

TEST(SkeletonAnimation, SharesDataLoadedThroughTheCache) {
    SkeletonDataCache cache("/nonexistent-assets");
    World world;
    test::LogCapture quiet;
    auto& a = world.CreateObject("A").AddComponent<SkeletonAnimation>(cache, "skeletons/x.json");
    auto& b = world.CreateObject("B").AddComponent<SkeletonAnimation>(cache, "skeletons/x.json");
    EXPECT_FALSE(a.state().SetAnimation("walk", true));
    // Compares addresses: even the empty skeleton left by a failed load is one shared object.
    EXPECT_EQ(&a.data(), &b.data());
    EXPECT_EQ(a.state().lastError(), "skeleton 'skeletons/x.json': no animation 'walk'");
    world.Step(0.1f);
    std::vector<DrawCommand> commands;
    a.AppendDrawCommands(commands);
    EXPECT_TRUE(commands.empty());
}

TEST(SkeletonGraphic, DrawsInScreenPixelsAtItsPivotInTheRect) {
    World world;
    auto& preview =
        world.CreateObject("Hero").AddComponent<SkeletonGraphic>(testing::LoadFixture());
    std::vector<DrawCommand> commands;
    preview.AppendDrawCommands(commands, {{100, 50}, {200, 100}}, 2);
    ASSERT_EQ(commands.size(), 2u);
    // Origin at the bottom middle (200, 150); 200 pixels per unit, y down.
    ExpectNear(commands[0].transform.Apply({0, 0}), {200, -50});
    // x = 200 + 0.5 * 200 and y = 150 - 1.25 * 200.
    ExpectNear(commands[1].transform.Apply({0, 0}), {300, -100});
    ExpectNear(commands[1].transform.ApplyVector({1, 0}), {0, -200});
    // The size stays in skeleton units, since the transform already carries the pixel scale.
    EXPECT_EQ(commands[1].size, Vec2(0.5f, 0.2f));

    preview.pivot = {0, 1};
    preview.pixelsPerUnit = 10;
    commands.clear();
    preview.AppendDrawCommands(commands, {{100, 50}, {200, 100}}, 1);
    // Pivot (0, 1) is the rect's top left corner, (100, 50); the body, one unit up, lands 10
    // pixels above it.
    ExpectNear(commands[0].transform.Apply({0, 0}), {100, 40});
}

TEST(SkeletonGraphic, KeepsMovingWhileTheGameIsPausedUnlessToldOtherwise) {
    World world;
    auto& preview =
        world.CreateObject("Hero").AddComponent<SkeletonGraphic>(testing::LoadFixture());
    ASSERT_TRUE(preview.state().SetAnimation("wave", true));
    world.time().timeScale = 0;
    world.Step(0.25f);
    EXPECT_EQ(preview.state().time(), 0.25f);
    preview.useUnscaledTime = false;
    world.Step(0.25f);
    EXPECT_EQ(preview.state().time(), 0.25f);
}

}  // namespace
}  // namespace fg
