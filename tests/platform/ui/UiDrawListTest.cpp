/*
 * Checks the list of draw items that BuildUiDrawList makes from a scene, without drawing anything.
 * The Describe overloads turn the items into one string each, so a whole frame is compared at once
 * and a mismatch in order, position or colour shows up as readable text. A separate test covers
 * the arithmetic of FitAspect.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "platform/ui/Button.h"
#include "platform/ui/IUiDrawable.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTree.h"
#include "tests/platform/ui/UiTestScene.h"

namespace fg {
namespace {

std::string Describe(Rect r) {
    return fmt::format("{} {} {} {}", r.x, r.y, r.w, r.h);
}

// Two decimals hide the rounding of byte colours: 0x10 is 16 / 255 = 0.0627 and reads as 0.06.
std::string Describe(Color c) {
    return fmt::format("{:.2f} {:.2f} {:.2f} {:.2f}", c.r, c.g, c.b, c.a);
}

// One line per item, for comparing whole frames.
std::vector<std::string> Describe(const UiDrawList& list) {
    std::vector<std::string> out;
    for (const UiDrawItem& item : list.items) {
        // An item holds one kind at a time and get_if gives null for the others, so the chain
        // stops at the kind that is present.
        if (auto* f = std::get_if<UiFill>(&item)) {
            out.push_back(fmt::format("fill {} | {} | r{}", Describe(f->rect), Describe(f->color),
                                      f->cornerRadius));
        } else if (auto* p = std::get_if<UiPicture>(&item)) {
            out.push_back(fmt::format("picture {} {} | fill {} | aspect {}", p->picture,
                                      Describe(p->rect), p->fillAmount, p->preserveAspect));
        } else if (auto* t = std::get_if<UiText>(&item)) {
            out.push_back(fmt::format("text '{}' {}px {} | rich {} | auto {} {}..{}", t->text,
                                      t->sizePx, Describe(t->rect), t->rich, t->autoSize,
                                      t->minSizePx, t->maxSizePx));
        } else if (auto* c = std::get_if<UiCustom>(&item)) {
            out.push_back(fmt::format("custom {}", Describe(c->rect)));
        }
    }
    return out;
}

class Embedded : public Component, public IUiDrawable {
  public:
    // Empty because the list holds just the rect for embedded content, as a custom item; no
    // commands are needed to compare it.
    void AppendUiDrawCommands(std::vector<DrawCommand>&, Rect) override {}
};

// Positions, corner radii and font sizes are all doubled. The card at 100, 100 lands at 200, 200,
// and its child score, 60 units further down, at 200 + 120 = 320.
TEST(UiDrawList, WidgetsDrawInHierarchyOrderAtTheCanvasScale) {
    UiTestScene scene;
    scene.canvasObject.GetComponent<Canvas>()->SetScreen({3840, 2160});  // scale 2
    Panel& backdrop = scene.canvasObject.AddComponent<Panel>();
    backdrop.color = Color::Rgb(0x102030);

    Panel& card = scene.Add<Panel>("card", {100, 100, 400, 300});
    card.cornerRadius = 12;
    Label& title = scene.Add<Label>("title", {0, 0, 400, 60}, &card.gameObject());
    title.text = "Wave 3";
    title.fontSize = 40;
    RichLabel& score = scene.Add<RichLabel>("score", {0, 60, 400, 60}, &card.gameObject());
    score.text = "<mspace=.7em>00420";
    score.autoSize = true;
    scene.Add<Label>("empty", {0, 120, 400, 60}, &card.gameObject());  // no text, no item

    Panel& hidden = scene.Add<Panel>("hidden", {0, 0, 50, 50});
    // An inactive object adds no item to the list.
    hidden.gameObject().SetActive(false);
    UiImage& bar = scene.Add<UiImage>("bar", {600, 100, 200, 20});
    // Without a picture the fill amount shortens the rect itself: 200 units are 400 px, and a
    // quarter of that is 100.
    bar.fillAmount = 0.25f;
    bar.color = Color::Rgb(0xff0000);
    UiImage& icon = scene.Add<UiImage>("icon", {600, 200, 100, 100});
    icon.picture = "art/ui/coin.svg";
    // The ratio is not applied yet at this stage: the item keeps the full 200x200 rect and carries
    // the flag along.
    icon.preserveAspect = true;
    Button& quit = scene.Add<Button>("quit", {600, 400, 200, 80});
    // A disabled button shows in the list as a grey, half transparent fill.
    quit.SetInteractable(false);
    GameObject& embedded = scene.world.CreateObject("hero", &scene.canvasObject);
    // Anchored to the bottom right with a gap of 10 units: 3840 - 20 - 600 = 3220 and 2160 - 20 -
    // 800 = 1340.
    UiRectOf(embedded).Place({1, 1}, {-10, -10}, {300, 400});
    embedded.AddComponent<Embedded>();
    // Outside any canvas: not part of the interface.
    scene.world.CreateObject("loose").AddComponent<Panel>();

    EXPECT_EQ(Describe(BuildUiDrawList(scene.world)),
              (std::vector<std::string>{
                  "fill 0 0 3840 2160 | 0.06 0.13 0.19 1.00 | r0",
                  "fill 200 200 800 600 | 1.00 1.00 1.00 1.00 | r24",
                  "text 'Wave 3' 80px 200 200 800 120 | rich false | auto false 36..144",
                  "text '<mspace=.7em>00420' 72px 200 320 800 120 | rich true | auto true 36..144",
                  "fill 1200 200 100 40 | 1.00 0.00 0.00 1.00 | r0",
                  "picture art/ui/coin.svg 1200 400 200 200 | fill 1 | aspect true",
                  "fill 1200 800 400 160 | 0.78 0.78 0.78 0.50 | r0",
                  "custom 3220 1340 600 800",
              }));
}

// At 0.25 the fill covers 100 of the track's 400 px. The handle is centred on the end of the fill,
// at 200, 110, and being 40 px wide it starts at 180, 90; a radius of 20 makes it round.
TEST(UiDrawList, SliderFillAndHandleFollowTheValue) {
    UiTestScene scene;
    Slider& slider = scene.Add<Slider>("volume", {100, 100, 400, 20});
    slider.trackColor = Color::Rgb(0x000000);
    slider.fillColor = Color::Rgb(0x0000ff);
    slider.SetValue(0.25f);
    EXPECT_EQ(Describe(BuildUiDrawList(scene.world)),
              (std::vector<std::string>{
                  "fill 100 100 400 20 | 0.00 0.00 0.00 1.00 | r0",
                  "fill 100 100 100 20 | 0.00 0.00 1.00 1.00 | r0",
                  "fill 180 90 40 40 | 1.00 1.00 1.00 1.00 | r20",
              }));
}

// The ratio is width over height. With a ratio of 1 in a 200x100 box the height is the limit, so
// the width becomes 100 and the spare 100 px is split into 50 on each side. With a ratio of 2 in a
// 100x200 box the width is the limit, the height becomes 50 and the top margin is 75.
TEST(FitAspect, KeepsTheRatioCentredInTheBox) {
    const struct {
        Rect box;
        float aspect;
        Rect expected;
    } cases[] = {
        {{0, 0, 200, 100}, 1, {50, 0, 100, 100}},   // wide box: bars left and right
        {{0, 0, 100, 200}, 2, {0, 75, 100, 50}},    // tall box: bars above and below
        {{10, 10, 100, 50}, 2, {10, 10, 100, 50}},  // exact fit
        {{0, 0, 100, 100}, 0, {0, 0, 100, 100}},    // unknown ratio: the box
    };
    for (auto c : cases) {
        EXPECT_EQ(FitAspect(c.box, c.aspect), c.expected) << c.aspect;
    }
}

}  // namespace
}  // namespace fg
