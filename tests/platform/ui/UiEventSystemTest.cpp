/*
 * Drives buttons and a slider with a simulated pointer and checks which of them react. Each Move,
 * Down or Up of UiTestScene writes the pointer state into the world's input and steps one frame,
 * in which the event system finds the widget under the pointer and tells it. Listeners subscribed
 * by the fixtures append to a log or a list of values, so the tests compare the exact order of
 * events as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "tests/platform/ui/UiTestScene.h"

namespace fg {
namespace {

// Two overlapping buttons, the later one on top, and a decorative label over both.
class PointerRouting : public ::testing::Test {
  protected:
    PointerRouting() {
        // Each lambda captures the pointer b by value, because the loop variable is gone by the
        // time an event fires.
        for (Button* b : {&back, &front}) {
            b->onClick.Subscribe([this, b] { log.push_back(b->gameObject().name() + ".click"); });
            b->onPointerDown.Subscribe(
                [this, b] { log.push_back(b->gameObject().name() + ".down"); });
            b->onPointerUp.Subscribe([this, b] { log.push_back(b->gameObject().name() + ".up"); });
        }
    }

    // The back button covers x 0 to 400 and the front one 200 to 600, both y 0 to 200, so x 100,
    // 300 and 500 hit back, both and front. The last point lies outside both.
    static constexpr Vec2 kBackOnly{100, 100};
    static constexpr Vec2 kOverlap{300, 100};
    static constexpr Vec2 kFrontOnly{500, 100};
    static constexpr Vec2 kEmpty{1500, 800};

    // The order of declaration matters: the scene must exist before its widgets, and a widget
    // added later lies on top.
    UiTestScene scene;
    Button& back = scene.Add<Button>("back", {0, 0, 400, 200});
    Button& front = scene.Add<Button>("front", {200, 0, 400, 200});
    Label& caption = scene.Add<Label>("caption", {0, 0, 600, 200});
    std::vector<std::string> log;
};

TEST_F(PointerRouting, HitTestFindsTheTopmostActiveRaycastTarget) {
    // The caption lies above both buttons here, yet the hit goes through it because a label is not
    // a raycast target by default.
    EXPECT_EQ(scene.events.HitTest(kOverlap), &front);
    EXPECT_EQ(scene.events.HitTest(kBackOnly), &back);
    EXPECT_EQ(scene.events.HitTest(kEmpty), nullptr);

    // Deactivating the object and disabling only the component must both let the hit fall through
    // to the button beneath. No frame runs in between, so HitTest has to read the current state.
    front.gameObject().SetActive(false);
    EXPECT_EQ(scene.events.HitTest(kOverlap), &back);
    front.gameObject().SetActive(true);
    front.SetEnabled(false);
    EXPECT_EQ(scene.events.HitTest(kOverlap), &back);
    front.SetEnabled(true);

    // A hidden canvas takes its widgets out of the interface.
    scene.canvasObject.SetActive(false);
    EXPECT_EQ(scene.events.HitTest(kOverlap), nullptr);
}

TEST_F(PointerRouting, PointerOverUiCountsRaycastTargetsOnly) {
    const struct {
        Vec2 at;
        bool over;
    } cases[] = {{kBackOnly, true}, {kFrontOnly, true}, {kEmpty, false}};
    for (auto c : cases) {
        scene.Move(c.at);
        EXPECT_EQ(scene.events.IsPointerOverUi(), c.over) << c.at.x << "," << c.at.y;
    }
    // A decorative label alone does not count; made a target it does.
    Label& tip = scene.Add<Label>("tip", {1400, 700, 200, 200});
    // The loop left the pointer at (1500, 800), inside the new label, and no frame runs before the
    // answers are read.
    EXPECT_FALSE(scene.events.IsPointerOverUi());
    tip.raycastTarget = true;
    EXPECT_TRUE(scene.events.IsPointerOverUi());
}

// The log holds nothing from the back button: a disabled button still takes the press instead of
// letting it through.
TEST_F(PointerRouting, NonInteractableButtonReportsPressesButNeverClicksAndBlocksWhatIsBeneath) {
    front.SetInteractable(false);
    scene.Tap(kOverlap);
    EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up"}));
    // The pointer is still over the button, so the disabled tint has to win over the hover tint.
    EXPECT_EQ(front.CurrentTint(), front.disabledTint);
}

TEST_F(PointerRouting, PanelOnTopSwallowsThePointer) {
    // Added last and covering the whole canvas, the panel lies over both buttons and is a raycast
    // target without being told so.
    scene.Add<Panel>("modal", {0, 0, 1920, 1080});
    scene.Tap(kFrontOnly);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scene.events.IsPointerOverUi());
}

struct ClickPath {
    std::string name;
    std::vector<Vec2> path;  // down at the first point, moves through the middle, up at the last
    std::vector<std::string> expected;
};

// The button that took the press also gets the release, wherever it happens, and the click follows
// only if the pointer is back over that button. The button under the release hears nothing if the
// press began elsewhere.
TEST_F(PointerRouting, ClickNeedsDownAndUpOnTheSameButton) {
    const ClickPath cases[] = {
        {"tap", {kFrontOnly, kFrontOnly}, {"front.down", "front.up", "front.click"}},
        {"tap on the overlap", {kOverlap, kOverlap}, {"front.down", "front.up", "front.click"}},
        {"down on one, up on the other", {kFrontOnly, kBackOnly}, {"front.down", "front.up"}},
        {"slide off and back",
         {kFrontOnly, kEmpty, kFrontOnly},
         {"front.down", "front.up", "front.click"}},
        {"slide off and release", {kFrontOnly, kEmpty}, {"front.down", "front.up"}},
        {"down outside, up on a button", {kEmpty, kBackOnly}, {}},
    };
    for (const ClickPath& c : cases) {
        // The widgets live on from case to case, so just the log is emptied; each path ends with a
        // release, which leaves no button held for the next.
        log.clear();
        scene.Down(c.path.front());
        // Visits the points between the first and the last. Adding to i avoids subtracting from an
        // unsigned size, and a path of two points gives no moves.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            scene.Move(c.path[i]);
        }
        scene.Up(c.path.back());
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(PointerRouting, PressedTintShowsOnlyWhileHeldOverTheButton) {
    scene.Move(kFrontOnly);
    EXPECT_EQ(front.CurrentTint(), front.hoverTint);
    scene.Down(kFrontOnly);
    EXPECT_EQ(front.CurrentTint(), front.pressedTint);
    // Move keeps the button held, so this is a drag off the widget: the press goes on but the tint
    // falls back to normal.
    scene.Move(kEmpty);
    EXPECT_EQ(front.CurrentTint(), front.normalTint);
    scene.Up(kEmpty);
    EXPECT_FALSE(front.pressed());
}

TEST_F(PointerRouting, ButtonHiddenByItsOwnReleaseGetsNoClick) {
    // Subscribed after the fixture's logger. The button hides itself during the release, so
    // whether it may be clicked has to be decided again after the up event.
    front.onPointerUp.Subscribe([this] { front.gameObject().SetActive(false); });
    scene.Tap(kFrontOnly);
    EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up"}));
}

// A 0..10 slider across x 460..1460.
class SliderDrag : public ::testing::Test {
  protected:
    // The range is set before the listener is added, so changes holds only what a test itself
    // causes.
    SliderDrag() {
        slider.SetRange(0, 10);
        slider.onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
    }

    UiTestScene scene;
    Slider& slider = scene.Add<Slider>("volume", {460, 500, 1000, 80});
    std::vector<float> changes;
};

TEST_F(SliderDrag, ValueFollowsThePointerAndListenersHearChangesOnly) {
    // The pointer is 710 - 460 = 250 px along a track of 1000, a quarter of the range 0 to 10, so
    // the press alone already sets 2.5.
    scene.Down({710, 540});
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    scene.Move({710, 900});  // off the slider vertically: still dragging, same value
    scene.Move({1210, 900});
    scene.Move({1900, 0});  // past the right end
    scene.Move({1950, 0});
    scene.Up({1950, 0});
    scene.Move({460, 540});  // released: hovering no longer drags
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
}

// The second 4 is no change and stays silent, 25 is cut to 10, and the silent set to 1 adds
// nothing. Narrowing the range then moves 1 up to 2 and does notify.
TEST_F(SliderDrag, SetValueClampsAndNotifiesOnChange) {
    slider.SetValue(4);
    slider.SetValue(4);
    slider.SetValue(25);
    slider.SetValueWithoutNotify(1);
    slider.SetRange(2, 5);  // re-clamps 1 to 2
    EXPECT_EQ(changes, (std::vector<float>{4, 10, 2}));
    EXPECT_FLOAT_EQ(slider.value(), 2);
}

TEST_F(SliderDrag, NonInteractableSliderIgnoresThePointer) {
    slider.SetInteractable(false);
    // On a usable slider this press would give (1000 - 460) / 1000 * 10 = 5.4.
    scene.Down({1000, 540});
    scene.Move({1300, 540});
    scene.Up({1300, 540});
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(slider.value(), 0);
}

}  // namespace
}  // namespace fg
