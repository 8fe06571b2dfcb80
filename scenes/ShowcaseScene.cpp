/*
 * Builds a demonstration scene: a camera with a layered backdrop, a skeletal hero, and one panel
 * holding a sample of each widget. BuildShowcaseScene creates all objects first, then gives a
 * ShowcaseDirector pointers to the ones that change and subscribes it to the buttons and the
 * slider. From there events drive the scene: clicks reach Throw and NextSkin, slider moves reach
 * SliderMoved, and OnFrame rewrites the clock. The director owns none of the widgets, so they must
 * exist for as long as it handles events.
 */
#include "scenes/ShowcaseScene.h"

#include <fmt/core.h>

#include <array>
#include <string>
#include <string_view>

#include "Scripts/HeroCodes.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/util/Format.h"
#include "platform/util/Numeric.h"
#include "scenes/UiKit.h"

namespace fg {

namespace {

constexpr Color kPanel = Color::Rgb(0x1f3350, 0.92f);
constexpr Color kPrimary = Color::Rgb(0x3fb6a8);
constexpr Color kDanger = Color::Rgb(0xe0524a);
constexpr Color kText = Color::Rgb(0xf4f8fc);
// The order of the skin cycle. Index 0 is the skin the hero starts with, and the list must not be
// empty because NextSkin divides by its size.
constexpr std::array<std::string_view, 5> kSkins = {
    HeroCodes::kBase, HeroCodes::kCat, HeroCodes::kFrog, HeroCodes::kNinja, HeroCodes::kMecha};

// Drives the showcase: the hero's looping idle, its one-shot throw with a completion count, the
// skin cycle, and the labels that follow the widgets.
class ShowcaseDirector : public Component {
  public:
    // Set by BuildShowcaseScene after the component is added. The methods use these pointers
    // without a null test, so all five must be in place before the first hook or event arrives.
    SkeletonAnimation* hero = nullptr;
    RichLabel* clock = nullptr;
    Label* completions = nullptr;
    Label* sliderValue = nullptr;
    UiImage* bar = nullptr;

    void Throw() {
        // The throw does not loop, so its completion callback has to start the idle again.
        // Counting there, and not at the click, makes the label show finished throws.
        hero->state().SetAnimation("attack1", false, [this] {
            ++completed_;
            completions->text = fmt::format("One-shots completed: {}", completed_);
            hero->state().SetAnimation("idle1", true);
        });
    }

    void NextSkin() {
        // The remainder wraps the index: from the last skin, 4, the next is (4 + 1) % 5 = 0.
        skin_ = (skin_ + 1) % kSkins.size();
        hero->skeleton().SetSkin(kSkins[skin_]);
        // A step of zero seconds runs the animation state without moving playback on.
        hero->state().Update(0);
    }

    void SliderMoved(float value) {
        // The value is used directly as a fraction of the bar, so the slider is expected to run
        // from 0 to 1; 0.5 fills half of it and prints "Fill 50%".
        bar->fillAmount = value;
        sliderValue->text = fmt::format("Fill {}%", RoundToInt(value * 100));
    }

  protected:
    void OnFirstActive() override {
        // Playback starts here, not in the builder, because the hero pointer is not yet set when
        // the component is created.
        hero->skeleton().SetSkin(kSkins[skin_]);
        hero->state().SetAnimation("idle1", true);
    }

    void OnFrame() override {
        // The cast drops the fraction, so 125.9 seconds becomes 125, which splits into 2 minutes
        // and 5 seconds. The mspace tag gives the characters one fixed advance, which keeps the
        // text from shifting as digits change.
        int seconds = static_cast<int>(world().time().time);
        clock->text = "<color=#9fd3ec>Game clock</color>  <mspace=.7em>" +
                      FormatD(seconds / 60, 2) + ":" + FormatD(seconds % 60, 2) + "</mspace>";
    }

  private:
    int completed_ = 0;
    std::size_t skin_ = 0;
};

void BuildBackdrop(World& world) {
    struct Layer {
        const char* picture;
        Vec2 position;
        Vec2 size;
        int order;
    };
    // Listed from back to front with rising draw orders, all below zero. The sky's 11.25 height is
    // twice the 5.625 given to the camera, and 20 x 11.25 is a 16:9 area.
    const Layer layers[] = {
        {"art/environment/sky_dusk.svg", {0, 0}, {20, 11.25f}, -10},
        {"art/environment/mountains_far.svg", {0, -1}, {20, 5}, -9},
        {"art/environment/hills_pines.svg", {0, -2.5f}, {20, 4}, -8},
        {"art/environment/ground.svg", {0, -4.5f}, {20, 2.5f}, -7},
    };
    for (const Layer& layer : layers) {
        GameObject& o = world.CreateObject(layer.picture);
        o.SetPosition({layer.position.x, layer.position.y, 0});
        o.AddComponent<SpriteRenderer>(layer.picture, layer.size, layer.order);
    }
}

Button& AddButton(World& world, GameObject& parent, const std::string& caption, Vec2 offset,
                  Color color) {
    // The caption doubles as the object's name, so two buttons with the same caption under one
    // parent would share a name.
    Button& button =
        ui::PlaceWidget<Button>(world, parent, caption, ui::kTopLeft, offset, {240, 80});
    button.color = color;
    button.cornerRadius = 20;
    Label& label = ui::FillWidget<Label>(world, button.gameObject(), "Caption");
    label.text = caption;
    label.fontSize = 34;
    return button;
}

}  // namespace

void BuildShowcaseScene(World& world) {
    GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<CameraComponent>(5.625f);
    BuildBackdrop(world);

    GameObject& heroObject = world.CreateObject("Hero");
    heroObject.SetPosition({-4.5f, -3.6f, 0});
    heroObject.SetLocalScale({2.2f, 2.2f, 1});
    auto& hero = heroObject.AddComponent<SkeletonAnimation>(*world.services().skeletons,
                                                            "skeletons/hero.json");

    world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& canvas = kit::InterfaceCanvas(world);

    // Anchored to the top right corner, so the negative x moves the panel inwards. It ends at 60 +
    // 960 = 1020, which leaves 60 units below it on the 1080 reference.
    Panel& panel =
        ui::PlaceWidget<Panel>(world, canvas, "Widgets", ui::kTopRight, {-60, 60}, {820, 960});
    panel.color = kPanel;
    panel.cornerRadius = 28;
    GameObject& p = panel.gameObject();

    Label& title = ui::PlaceWidget<Label>(world, p, "Title", ui::kTopLeft, {40, 30}, {740, 80});
    title.text = "Engine showcase";
    title.fontSize = 56;
    title.color = kText;

    RichLabel& clock =
        ui::PlaceWidget<RichLabel>(world, p, "Clock", ui::kTopLeft, {40, 120}, {740, 60});
    clock.fontSize = 40;
    clock.align = TextAlign::Left;

    UiImage& bar = ui::PlaceWidget<UiImage>(world, p, "Bar", ui::kTopLeft, {40, 210}, {740, 36});
    bar.color = kPrimary;
    // The bar, its label and the slider each get the starting value separately. All three must be
    // changed together, since the slider is set without notifying anyone.
    bar.fillAmount = 0.75f;
    Label& sliderValue =
        ui::PlaceWidget<Label>(world, p, "SliderValue", ui::kTopLeft, {40, 260}, {740, 50});
    sliderValue.text = "Fill 75%";
    sliderValue.fontSize = 32;
    sliderValue.align = TextAlign::Left;
    Slider& slider =
        ui::PlaceWidget<Slider>(world, p, "Slider", ui::kTopLeft, {40, 320}, {740, 40});
    slider.cornerRadius = 20;
    slider.SetValueWithoutNotify(0.75f);

    Label& completions =
        ui::PlaceWidget<Label>(world, p, "Completions", ui::kTopLeft, {40, 400}, {740, 50});
    completions.text = "One-shots completed: 0";
    completions.fontSize = 32;
    completions.align = TextAlign::Left;

    // Three 240-unit buttons at 40, 290 and 540 leave gaps of 10 and end at 780, the same 40-unit
    // margin as on the left.
    Button& throwButton = AddButton(world, p, "Throw", {40, 470}, kPrimary);
    Button& skinButton = AddButton(world, p, "Next skin", {290, 470}, kPrimary);
    Button& locked = AddButton(world, p, "Locked", {540, 470}, kDanger);
    // Shows the disabled look; no handler is subscribed to it.
    locked.SetInteractable(false);

    UiImage& icon = ui::PlaceWidget<UiImage>(world, p, "Icon", ui::kTopLeft, {40, 590}, {120, 120});
    icon.picture = "art/environment/cloud_1.svg";
    icon.preserveAspect = true;
    Label& iconCaption =
        ui::PlaceWidget<Label>(world, p, "IconCaption", ui::kTopLeft, {180, 620}, {450, 60});
    iconCaption.text = "A picture and a panel skeleton";
    iconCaption.fontSize = 32;
    iconCaption.align = TextAlign::Left;

    // The same character drawn inside the panel, animating on the interface clock.
    GameObject& preview = ui::Place(world, p, "Preview", ui::kTopRight, {-40, 560}, {140, 160});
    // This skeleton is separate from the hero and is not given to the director, so the buttons
    // change neither its skin nor its animation.
    auto& portrait =
        preview.AddComponent<SkeletonGraphic>(*world.services().skeletons, "skeletons/hero.json");
    portrait.pixelsPerUnit = 100;
    portrait.skeleton().SetSkin(HeroCodes::kFrog);
    portrait.state().SetAnimation("idle2", true);

    InputField& name =
        ui::PlaceWidget<InputField>(world, p, "Name", ui::kTopLeft, {40, 760}, {740, 90});
    name.placeholder = "Type your name...";
    name.characterLimit = 16;
    name.cornerRadius = 16;

    auto& director = world.CreateObject("Director").AddComponent<ShowcaseDirector>();
    director.hero = &hero;
    director.clock = &clock;
    director.completions = &completions;
    director.sliderValue = &sliderValue;
    director.bar = &bar;
    // The lambdas refer to the director component itself, not to a local of this function, so they
    // outlive the builder. The director is also passed as the subscription's first argument.
    throwButton.onClick.Subscribe(director, [&director] { director.Throw(); });
    skinButton.onClick.Subscribe(director, [&director] { director.NextSkin(); });
    slider.onValueChanged.Subscribe(director, [&director](float v) { director.SliderMoved(v); });
}

}  // namespace fg
