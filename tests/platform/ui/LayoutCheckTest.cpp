/*
 * Builds widget trees on a test canvas and compares the faults the layout checker names with those
 * expected, including none for arrangements that are meant to overlap. The last test goes directly
 * to the text fitter, which picks the size and extent for one text in a rectangle. Both need a
 * renderer, though nothing is drawn here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/UiImage.h"
#include "tests/platform/ui/UiTestScene.h"

namespace fg {
namespace {

class LayoutCheck : public ::testing::Test {
  protected:
    std::vector<std::string> Faults() { return FindLayoutFaults(scene.world, *renderer); }

    // Text may shrink from 40 to 30 before it counts as not fitting.
    Label& Text(const std::string& name, Rect rect, const std::string& text, GameObject* parent) {
        Label& label = scene.Add<Label>(name, rect, parent);
        label.text = text;
        label.fontSize = 40;
        label.minFontSize = 30;
        return label;
    }

    std::unique_ptr<Renderer> renderer = Renderer::Offscreen(64, 64, FG_SOURCE_DIR "/assets");
    UiTestScene scene;
};

TEST_F(LayoutCheck, AcceptsAFramedPanelWithItsBackdropHighlightAndContents) {
    ASSERT_NE(renderer, nullptr);
    Panel& panel = scene.Add<Panel>("Panel", {100, 100, 800, 400});
    GameObject& p = panel.gameObject();
    UiRectOf(scene.world.CreateObject("Fill", &p).AddComponent<Panel>().gameObject())
        .Stretch(5, 5, 5, 5);
    GameObject& highlight = scene.world.CreateObject("Highlight", &p);
    // Negative insets push the highlight 10 units beyond the panel on each side, an overhang that
    // must not count as a fault.
    UiRectOf(highlight).Stretch(-10, -10, -10, -10);
    highlight.AddComponent<UiImage>();
    Text("Title", {20, 20, 760, 80}, "A title", &p);
    Text("Body", {20, 120, 760, 260}, "A body text long enough to need a second line in its box",
         &p);
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(LayoutCheck, NamesTextThatDoesNotFitOverlapsAndWidgetsOffTheScreen) {
    ASSERT_NE(renderer, nullptr);
    Panel& panel = scene.Add<Panel>("Panel", {100, 100, 800, 400});
    GameObject& p = panel.gameObject();
    Text("Long", {20, 20, 200, 60}, "Unbreakablewordthatcannotfit", &p);
    // The icon begins at 200 while the text box runs to 220, so they share a strip 20 units wide.
    // Faults give canvas positions: the panel's 100,100 added to 200,30 makes 300,130.
    scene.Add<UiImage>("Icon", {200, 30, 80, 80}, &p);
    // Starting at 1800 with a width of 200, the panel ends at 2000, past the right edge.
    scene.Add<Panel>("Offside", {1800, 0, 200, 100});
    std::vector<std::string> faults = Faults();
    ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Panel/Long \"Unbreakablewordthatcannotfit\""), std::string::npos);
    EXPECT_NE(faults[1].find("Panel/Icon (300,130 80x80) overlaps Panel/Long"), std::string::npos);
    EXPECT_NE(faults[2].find("Offside (1800,0 200x100) leaves the screen"), std::string::npos);
}

// A folder of two tabs over one page: each tab's foot lies on the page's rim by design, and its
// caption lies on the tab. A third tab that makes no such claim still overlaps.
TEST_F(LayoutCheck, LetsATabCoverThePageItNamesAndItsCaptionLieOnIt) {
    ASSERT_NE(renderer, nullptr);
    Panel& folder = scene.Add<Panel>("Folder", {100, 100, 1000, 600});
    GameObject& f = folder.gameObject();
    scene.Add<Panel>("Page", {0, 80, 1000, 520}, &f);
    for (const char* name : {"Scores", "Stats"}) {
        // The second letter tells the tabs apart: "Scores" goes to 0 and "Stats" to 300.
        float x = name[1] == 'c' ? 0 : 300;
        UiImage& tab = scene.Add<UiImage>(name, {x, 0, 280, 90}, &f);
        // The tab reaches down to 90 and the page starts at 80, so without this claim the shared
        // 10 units would be a fault.
        tab.rectTransform().overlapsOnPurpose = {"Page"};
        Text("Caption", {0, 10, 280, 70}, name, &tab.gameObject());
    }
    EXPECT_EQ(Faults(), std::vector<std::string>{});

    UiImage& stray = scene.Add<UiImage>("Stray", {600, 0, 280, 90}, &f);
    // The claim names a tab it does not touch, so its overlap with the page is still reported:
    // permission covers only the widgets named.
    stray.rectTransform().overlapsOnPurpose = {"Scores"};
    std::vector<std::string> faults = Faults();
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Folder/Stray (700,100 280x90) overlaps Folder/Page"),
              std::string::npos);
}

TEST_F(LayoutCheck, NamesBoldWordsInATextAlreadyDrawnBold) {
    ASSERT_NE(renderer, nullptr);
    RichLabel& bold = scene.Add<RichLabel>("Bold", {0, 0, 600, 100});
    bold.text = "<b>Hold</b> to throw";
    RichLabel& medium = scene.Add<RichLabel>("Medium", {0, 200, 600, 100});
    medium.text = bold.text;
    // The same markup is acceptable in the medium weight, where bold words still stand out, so
    // only the first label may be named.
    medium.weight = FontWeight::Medium;
    EXPECT_EQ(Faults(), std::vector<std::string>{
                            "Bold \"<b>Hold</b> to throw\" marks words bold in a bold face"});
}

TEST(FitUiText, WrapsFirstThenShrinksNoFurtherThanTheFloor) {
    auto renderer = Renderer::Offscreen(64, 64, FG_SOURCE_DIR "/assets");
    ASSERT_NE(renderer, nullptr);
    const std::string sentence = "A sentence of several words that needs more than one line";
    enum Size { AsAsked, Smaller, TheFloor };
    struct Case {
        const char* name;
        std::string text;
        Rect rect;
        bool wrap;
        float minSizePx;
        Size size;
        bool fits;
    };
    // The sentence wraps at full size if the box is tall enough. Otherwise it shrinks, stopping at
    // the minimum even if it still does not fit. A minimum of 0 turns shrinking off altogether, so
    // the text stays at 32 and is reported as not fitting.
    const Case cases[] = {
        {"fits as asked", "Short", {0, 0, 400, 60}, true, 20, AsAsked, true},
        {"wrapped at full size", sentence, {0, 0, 400, 300}, true, 20, AsAsked, true},
        {"unwrapped it shrinks", sentence, {0, 0, 400, 300}, false, 10, Smaller, true},
        {"too little room even wrapped", sentence, {0, 0, 400, 60}, true, 10, Smaller, true},
        {"the floor holds", sentence, {0, 0, 400, 60}, true, 30, TheFloor, false},
        {"no floor, no shrinking", sentence, {0, 0, 400, 60}, true, 0, AsAsked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiText item;
        item.text = c.text;
        item.sizePx = 32;
        item.rect = c.rect;
        item.wrap = c.wrap;
        item.minSizePx = c.minSizePx;
        FittedText fitted = FitUiText(item, *renderer);
        switch (c.size) {
            case AsAsked:
                EXPECT_EQ(fitted.sizePx, 32);
                break;
            case Smaller:
                EXPECT_LT(fitted.sizePx, 32);
                // Strictly above the minimum, so the fitter must stop at a size that fits rather
                // than drop straight to the floor.
                EXPECT_GT(fitted.sizePx, c.minSizePx);
                break;
            case TheFloor:
                EXPECT_EQ(fitted.sizePx, c.minSizePx);
                break;
        }
        EXPECT_EQ(fitted.fits, c.fits);
        // The flag must agree with the measured extent, with half a pixel of tolerance on each
        // axis.
        EXPECT_EQ(fitted.fits,
                  fitted.extent.x <= c.rect.w + 0.5f && fitted.extent.y <= c.rect.h + 0.5f);
    }
}

}  // namespace
}  // namespace fg
