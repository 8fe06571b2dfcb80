/*
 * Pins the arithmetic that links world units, with y up, to screen pixels, with y down from the
 * top left, and the camera's link to the world that owns it. Known point pairs are run forwards,
 * through the matrix and backwards, so the three conversions must agree with the table and not
 * merely with each other. The last test builds the camera as a component, whose position follows
 * its object when the world steps and which the world stops offering once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraComponent.h"

namespace fg {
namespace {

struct ConversionCase {
    Vec2 viewport;
    float orthographicSize;
    Vec2 position;
    Vec2 world;
    Vec2 screen;
};

TEST(Camera, ConvertsKnownPointsBothWays) {
    // The scale is viewport height / (2 * orthographicSize). At 800x600 with size 1 that is 600 /
    // 2 = 300 pixels per unit, so a point 1 right of and 0.5 above the camera lands at 400 + 300 =
    // 700 and 300 - 150 = 150.
    const std::vector<ConversionCase> cases{
        {{1920, 1080}, 5, {0, 0}, {0, 0}, {960, 540}},
        {{1920, 1080}, 5, {0, 0}, {0, 5}, {960, 0}},                 // top edge
        {{1920, 1080}, 5, {0, 0}, {-5 * 16 / 9.0f, -5}, {0, 1080}},  // bottom-left corner
        {{1024, 768}, 7, {2, 1}, {2, 1}, {512, 384}},                // the centre follows
        {{1024, 768}, 7, {2, 1}, {2 + 7 * 4 / 3.0f, 1 - 7}, {1024, 768}},
        {{800, 600}, 1, {-3, 4}, {-2, 4.5f}, {700, 150}},     // 300 pixels per unit
        {{1080, 1920}, 8, {0, 0}, {4.5f, -8}, {1080, 1920}},  // portrait
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.viewport.x << "x" << c.viewport.y << " size " << c.orthographicSize
                     << " world " << c.world.x << "," << c.world.y);
        Camera camera(c.viewport, c.orthographicSize, c.position);
        Vec2 screen = camera.WorldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3);
        Vec2 viaMatrix = camera.WorldToScreenMatrix().Apply(c.world);
        EXPECT_NEAR(viaMatrix.x, c.screen.x, 1e-3);
        EXPECT_NEAR(viaMatrix.y, c.screen.y, 1e-3);
        Vec2 world = camera.ScreenToWorld(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4);
        EXPECT_NEAR(world.y, c.world.y, 1e-4);
    }
}

TEST(Camera, RoundTripsArbitraryPoints) {
    Camera camera({1366, 768}, 6.5f, {-11.25f, 3.5f});
    // The second and third points lie outside the view, so a conversion that clamped to the screen
    // would fail here; the last one is the camera's own position.
    for (Vec2 world :
         {Vec2{0, 0}, Vec2{-23.7f, 9.1f}, Vec2{100.5f, -42.25f}, Vec2{-11.25f, 3.5f}}) {
        Vec2 back = camera.ScreenToWorld(camera.WorldToScreen(world));
        EXPECT_NEAR(back.x, world.x, 1e-4) << world.x;
        EXPECT_NEAR(back.y, world.y, 1e-4) << world.y;
    }
}

// The visible height is twice orthographicSize and the width is that times the aspect: size 7 at
// 4:3 shows 14 units by 18.67.
struct AspectCase {
    Vec2 viewport;
    float orthographicSize;
    float aspect;
    Vec2 visible;
};

TEST(Camera, AspectIsWidthOverHeightAndSetsTheVisibleWidth) {
    const std::vector<AspectCase> cases{
        {{1920, 1080}, 5, 16 / 9.0f, {10 * 16 / 9.0f, 10}},
        {{1024, 768}, 7, 4 / 3.0f, {14 * 4 / 3.0f, 14}},
        {{2400, 1600}, 5, 1.5f, {15, 10}},  // exactly 3:2, the narrow-screen threshold
        {{1080, 1920}, 8, 0.5625f, {9, 16}},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << "x" << c.viewport.y);
        Camera camera(c.viewport, c.orthographicSize);
        EXPECT_FLOAT_EQ(camera.Aspect(), c.aspect);
        EXPECT_FLOAT_EQ(camera.VisibleWorldSize().x, c.visible.x);
        EXPECT_FLOAT_EQ(camera.VisibleWorldSize().y, c.visible.y);
    }
    // EXPECT_FLOAT_EQ above tolerates a few units in the last place; a threshold comparison does
    // not, so this one is exact.
    EXPECT_EQ(Camera({2400, 1600}, 5).Aspect(), 1.5f);  // no rounding below the threshold
}

TEST(Camera, SafeAreaIsTheWholeViewportUntilSetAndFollowsResizes) {
    Camera camera({1920, 1080}, 5);
    EXPECT_EQ(camera.SafeArea(), (Rect{0, 0, 1920, 1080}));
    // The field is assigned directly, so an unset safe area has to be worked out from the viewport
    // on each call.
    camera.viewportSize = {1280, 720};
    EXPECT_EQ(camera.SafeArea(), (Rect{0, 0, 1280, 720}));

    camera.viewportSize = {1920, 1080};
    camera.SetSafeArea({44, 0, 1832, 1050});  // a notch on the left, a bar at the bottom
    Rect safe = camera.SafeArea();
    EXPECT_EQ(safe, (Rect{44, 0, 1832, 1050}));
    // Its right edge in the world: 1876 px is 916 px right of the centre at 108 px per unit.
    EXPECT_NEAR(camera.ScreenToWorld({safe.x + safe.w, 540}).x, 916.0f / 108.0f, 1e-4);
    camera.ResetSafeArea();
    EXPECT_EQ(camera.SafeArea(), (Rect{0, 0, 1920, 1080}));
}

// Reads the main camera the way a sibling set up in the same template would.
class AspectReader : public Component {
  public:
    float aspect = 0;

  protected:
    // Runs while the object is being instantiated and dereferences the main camera unchecked, so
    // the camera component must be added before this one.
    void OnCreated() override { aspect = world().mainCamera()->Aspect(); }
};

TEST(CameraComponent, IsTheMainCameraFromCreationFollowsItsObjectAndStepsDown) {
    World world;
    AspectReader* reader = nullptr;
    CameraComponent* view = nullptr;
    Template t{"Camera", [&](GameObject& o) {
                   view = &o.AddComponent<CameraComponent>(Vec2{1024, 768}, 7.0f);
                   reader = &o.AddComponent<AspectReader>();
               }};
    GameObject& object = world.Instantiate(t, {3, 4, -10});
    ASSERT_EQ(world.mainCamera(), &view->camera());
    EXPECT_FLOAT_EQ(reader->aspect, 4 / 3.0f);
    // Only x and y reach the camera; the object's z of -10 is dropped.
    EXPECT_EQ(view->camera().position, (Vec2{3, 4}));
    EXPECT_EQ(view->camera().orthographicSize, 7.0f);

    object.SetPosition({-6, 1, -10});
    world.Step(1.0f / 60);
    EXPECT_EQ(view->camera().position, (Vec2{-6, 1}));

    world.DestroyImmediate(object);
    EXPECT_EQ(world.mainCamera(), nullptr);
}

}  // namespace
}  // namespace fg
