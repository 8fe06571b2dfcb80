/*
 * Lays out single widgets and small hierarchies under a Canvas and compares the resulting pixel
 * rects with figures worked out by hand. Each test builds its own World, tells the Canvas its
 * screen and sometimes a safe area, sets anchors, pivot and offsets on a RectTransform, then reads
 * ScreenRect. Offsets and sizes are in reference units and are multiplied by the canvas scale,
 * while screens, safe areas and results are in pixels. The origin is the top-left corner and y
 * grows downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace fg {
namespace {

// Compares each side to within a thousandth of a pixel. The checks are non-fatal, so one failure
// reports all the sides that differ, and the trace adds the case name to each.
void ExpectRectNear(Rect actual, Rect expected, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.w, expected.w, 1e-3f);
    EXPECT_NEAR(actual.h, expected.h, 1e-3f);
}

// One screen and match value with the scale they should give against a 1920x1080 reference; match
// 0 takes the width ratio and match 1 the height ratio.
struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
};

TEST(Canvas, ScaleFollowsTheMatchedSideInLogSpace) {
    // The two ratios are blended as logarithms. For 3840x1080 at match 0.5 they are 2 and 1, their
    // base-two logs 1 and 0, the mean 0.5, and 2 to the 0.5 is about 1.414; a plain average would
    // give 1.5.
    const ScaleCase cases[] = {
        {{1920, 1080}, 1, 1},
        {{3840, 2160}, 1, 2},
        {{2400, 1080}, 1, 1},                   // a wider phone keeps the height's scale
        {{960, 1080}, 0, 0.5f},                 // matching the width
        {{960, 1080}, 1, 1},                    // the same screen matching the height
        {{3840, 1080}, 0.5f, std::sqrt(2.0f)},  // halfway between x2 and x1
        {{0, 0}, 1, 1},                         // a minimised window does not poison the layout
    };
    World world;
    Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    // One canvas serves all the cases, so scaleFactor has to follow the current screen and match
    // value and must not keep an earlier result.
    for (const ScaleCase& c : cases) {
        canvas.SetScreen(c.screen);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// Expand takes the smaller of the two ratios, so neither side has fewer units than the reference.
// For 1024x768 the ratios are 0.533 and 0.711; dividing by 0.533 gives 1920x1440 units.
TEST(Canvas, ExpandKeepsTheWholeReferenceOnEveryScreenShape) {
    struct Case {
        Vec2 screen;
        Vec2 units;  // the canvas in reference units
    };
    const Case cases[] = {
        {{1024, 768}, {1920, 1440}},   // 4:3 grows taller
        {{1280, 720}, {1920, 1080}},   // the reference's own shape
        {{2340, 1080}, {2340, 1080}},  // 19.5:9 grows wider
        {{1080, 2340}, {1920, 4160}},  // a phone held upright
    };
    World world;
    Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.screenMatch = Canvas::ScreenMatch::Expand;
    for (const Case& c : cases) {
        canvas.SetScreen(c.screen);
        float scale = canvas.scaleFactor();
        EXPECT_NEAR(c.screen.x / scale, c.units.x, 0.5f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(c.screen.y / scale, c.units.y, 0.5f) << c.screen.x << "x" << c.screen.y;
    }
}

// One widget setup with the pixel rect it should produce. An empty safeArea selects the SetScreen
// overload without one, which makes the whole screen usable.
struct LayoutCase {
    std::string name;
    Vec2 screen;
    std::optional<Rect> safeArea;
    std::function<void(RectTransform&)> setup;
    Rect expected;
};

TEST(RectTransform, AnchorsPivotAndStretchAtTwoWindowSizesAndWithASafeArea) {
    // Sets the size alone and so also pins the defaults, anchors and pivot in the middle: (1920 -
    // 200) / 2 = 860 and (1080 - 100) / 2 = 490.
    auto centred = [](RectTransform& rt) { rt.sizeDelta = {200, 100}; };
    auto topLeft = [](RectTransform& rt) { rt.Place({0, 0}, {20, 30}, {200, 100}); };
    // Place uses its first argument as both anchor and pivot, so the widget's own right edge sits
    // 20 units in from the parent's: 2400 - 20 - 200 = 2180.
    auto topRight = [](RectTransform& rt) { rt.Place({1, 0}, {-20, 30}, {200, 100}); };
    // The insets run left, top, right, bottom: the width is 1920 - 10 - 30 = 1880 and the height
    // 1080 - 20 - 40 = 1020.
    auto insets = [](RectTransform& rt) { rt.Stretch(10, 20, 30, 40); };
    // The anchors stay in the middle, at (960, 540), while the pivot moves to the widget's
    // bottom-left corner. The rect therefore grows up and to the right, with its top at 540 - 100
    // = 440.
    auto bottomPivot = [](RectTransform& rt) {
        rt.pivot = {0, 1};
        rt.sizeDelta = {200, 100};
    };
    // With the anchors apart, sizeDelta is added to the span between them: 1920 - 40 = 1880 units
    // wide. The bottom edge lies at 1080 - 10 = 1070 and the top at 950, and scale 2 turns that
    // into 40, 1900, 3760, 240.
    auto bottomBar = [](RectTransform& rt) {
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {-40, 120};
        rt.anchoredPosition = {0, -10};
    };
    auto topCentre = [](RectTransform& rt) { rt.Place({0.5f, 0}, {0, 0}, {200, 100}); };
    // The insets add up to 3000 units in a parent of 1920, which would give a width of -1080. The
    // width stops at zero and the rect collapses onto the middle, x 960.
    auto overInset = [](RectTransform& rt) { rt.Stretch(1500, 0, 1500, 0); };

    const Rect notch{100, 0, 2200, 1080};  // 2400x1080 with 100 px cut from each side
    const LayoutCase cases[] = {
        {"centred", {1920, 1080}, {}, centred, {860, 490, 200, 100}},
        {"centred, double size", {3840, 2160}, {}, centred, {1720, 980, 400, 200}},
        {"top-left", {1920, 1080}, {}, topLeft, {20, 30, 200, 100}},
        {"top-left, double size", {3840, 2160}, {}, topLeft, {40, 60, 400, 200}},
        {"top-right on a wide phone", {2400, 1080}, {}, topRight, {2180, 30, 200, 100}},
        {"top-right inside the notch", {2400, 1080}, notch, topRight, {2080, 30, 200, 100}},
        {"insets", {1920, 1080}, {}, insets, {10, 20, 1880, 1020}},
        {"insets inside the notch", {2400, 1080}, notch, insets, {110, 20, 2160, 1020}},
        {"pivot at the bottom-left", {1920, 1080}, {}, bottomPivot, {960, 440, 200, 100}},
        {"bottom bar, double size", {3840, 2160}, {}, bottomBar, {40, 1900, 3760, 240}},
        {"below a top cut-out",
         {1920, 1080},
         Rect{0, 60, 1920, 1020},
         topCentre,
         {860, 60, 200, 100}},
        {"insets wider than the parent", {1920, 1080}, {}, overInset, {960, 0, 0, 1080}},
    };
    for (const LayoutCase& c : cases) {
        // A fresh world for each case keeps anchors, scale and safe area from leaking into the
        // next one.
        World world;
        GameObject& root = world.CreateObject("Canvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        if (c.safeArea) {
            canvas.SetScreen(c.screen, *c.safeArea);
        } else {
            canvas.SetScreen(c.screen);
        }
        RectTransform& rt = world.CreateObject("Widget", &root).AddComponent<RectTransform>();
        c.setup(rt);
        ExpectRectNear(rt.ScreenRect(), c.expected, c.name);
        // The widget must find the Canvas on its parent object, as it carries none itself.
        EXPECT_EQ(rt.canvas(), &canvas) << c.name;
    }
}

// Canvas, parent, plain group and child, where the group has no RectTransform of its own. The
// members are initialised in the order they are declared, so the world exists before the objects
// made from it, and all of them exist before the constructor body places them.
class NestedLayout : public ::testing::Test {
  protected:
    NestedLayout() {
        // The safe area starts 60 px down, which puts its centre at y 60 + 1020 / 2 = 570 instead
        // of 540.
        root.AddComponent<Canvas>().SetScreen({1920, 1080}, {0, 60, 1920, 1020});
        // The offset of 30 moves the centre to (960, 600), so the top-left corner is at (760,
        // 500).
        parentRect.Place({0.5f, 0.5f}, {0, 30}, {400, 200});  // centred in the safe area
        // A plain grouping object between the two passes the parent's rect through.
        group.SetParent(&parent, false);
        childRect.Place({0, 0}, {10, 10}, {100, 50});
    }

    World world;
    GameObject& root = world.CreateObject("Canvas");
    GameObject& parent = world.CreateObject("Parent", &root);
    RectTransform& parentRect = parent.AddComponent<RectTransform>();
    // Made without a parent but with the child already below it; the constructor then hangs it
    // under the parent, so layout has to follow the hierarchy as it stands when a rect is read.
    GameObject& group = world.CreateObject("Group");
    GameObject& child = world.CreateObject("Child", &group);
    RectTransform& childRect = child.AddComponent<RectTransform>();
};

TEST_F(NestedLayout, ChildLaysOutInsideItsNearestRectTransform) {
    ExpectRectNear(parentRect.ScreenRect(), {760, 500, 400, 200}, "parent");
    ExpectRectNear(childRect.ScreenRect(), {770, 510, 100, 50}, "child");
}

TEST_F(NestedLayout, LocalScaleScalesTheSubtreeAboutThePivot) {
    parent.SetLocalScale({2, 2, 1});
    // The pivot at (960, 600) stays fixed while the size doubles, so the left edge is 960 - 400 =
    // 560 and the top 600 - 200 = 400.
    ExpectRectNear(parentRect.ScreenRect(), {560, 400, 800, 400}, "parent");
    // The child's offset of 10 grows with the parent as well: 560 + 20 = 580 and 400 + 20 = 420.
    ExpectRectNear(childRect.ScreenRect(), {580, 420, 200, 100}, "child");
    EXPECT_EQ(childRect.PixelScale(), Vec2(2, 2));
    // A mirroring scale flips the layout but still yields a rect of positive size.
    parent.SetLocalScale({-1, 1, 1});
    // Unscaled, the child spans x 770 to 870, which is 190 to 90 left of the pivot at 960.
    // Mirrored it spans 1050 to 1150, and the smaller edge becomes x.
    ExpectRectNear(childRect.ScreenRect(), {1050, 510, 100, 50}, "mirrored child");
}

TEST_F(NestedLayout, TheCanvasObjectCoversTheWholeScreenBeyondTheSafeArea) {
    // This is the rect on the canvas object itself, which ignores the 60 px the safe area takes
    // from the top.
    RectTransform& own = UiRectOf(root);
    ExpectRectNear(own.ScreenRect(), {0, 0, 1920, 1080}, "canvas object");
    // Its children still lay out in the safe area.
    ExpectRectNear(parentRect.ScreenRect(), {760, 500, 400, 200}, "parent");
}

TEST(Canvas, TheMainCameraSuppliesScreenAndSafeArea) {
    World world;
    GameObject& root = world.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    // Differs from the camera's size on purpose, so the rects below can only come out right if the
    // main camera takes precedence over SetScreen.
    canvas.SetScreen({1920, 1080});
    Camera camera({2160, 1080}, 5);
    camera.SetSafeArea({80, 0, 2000, 1080});
    world.SetMainCamera(&camera);

    RectTransform& rt = world.CreateObject("Widget", &root).AddComponent<RectTransform>();
    rt.Stretch();
    ExpectRectNear(rt.ScreenRect(), {80, 0, 2000, 1080}, "stretched");
    // A safe area reaching past the screen is cut to it.
    camera.SetSafeArea({-50, 0, 3000, 1080});
    // The safe area spans -50 to 2950 and is cut to 0 to 2160. Nothing tells the canvas about the
    // change, so the rect has to be worked out from the camera's current values.
    ExpectRectNear(rt.ScreenRect(), {0, 0, 2160, 1080}, "cut to the screen");
}

TEST(RectTransform, ObjectsOutsideAnyCanvasHaveNoCanvas) {
    World world;
    RectTransform& rt = world.CreateObject("Loose").AddComponent<RectTransform>();
    EXPECT_EQ(rt.canvas(), nullptr);
}

}  // namespace
}  // namespace fg
