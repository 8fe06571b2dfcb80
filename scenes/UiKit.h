#pragma once

#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiImage.h"

// The game's interface look in one place: panels, buttons, captions and icons in the house style,
// so every screen builds from the same pieces.
namespace fg::kit {

inline constexpr Color kText = Color::Rgb(0xf4f8fc);
// Captions on gold: light text would not stand out from it (8 : 1 where kText gives 1.6 : 1).
inline constexpr Color kGoldInk = Color::Rgb(0x0d3054);
inline constexpr Color kInk = Color::Rgb(0x243b55);
inline constexpr Color kTextDim = Color::Rgb(0x9fd3ec);
inline constexpr Color kShade = Color::Rgb(0x0b1626, 0.55f);
inline constexpr Color kTrack = Color::Rgb(0x16263d);
inline constexpr Color kHealth = Color::Rgb(0x8bd450);
inline constexpr Color kIce = Color::Rgb(0x9fd3ec);

// The root of a screen's interface. Every panel is laid out for the 1920 x 1080 reference; the
// canvas keeps all of it on screen from 4:3 to 19.5:9 by growing past the reference on the
// longer side only (a 4:3 screen gets 1920 x 1440 units, a 19.5:9 phone 2340 x 1080). So a
// panel that fits the reference fits everywhere, and the space added at the sides or above and
// below is where anchored edges move apart.
inline GameObject& InterfaceCanvas(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().screenMatch = Canvas::ScreenMatch::Expand;
    return canvas;
}

inline Label& Caption(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 offset,
                      Vec2 size, std::string_view text, float fontSize,
                      TextAlign align = TextAlign::Center) {
    Label& label = ui::PlaceWidget<Label>(world, parent, std::move(name), anchor, offset, size);
    label.text = std::string(text);
    label.fontSize = fontSize;
    label.color = kText;
    label.align = align;
    return label;
}

inline RichLabel& RichCaption(World& world, GameObject& parent, std::string name, Vec2 anchor,
                              Vec2 offset, Vec2 size, std::string_view text, float fontSize,
                              TextAlign align = TextAlign::Center) {
    RichLabel& label =
        ui::PlaceWidget<RichLabel>(world, parent, std::move(name), anchor, offset, size);
    label.text = std::string(text);
    label.fontSize = fontSize;
    label.color = kText;
    label.align = align;
    return label;
}

// Running text with words in <b>: drawn in the medium face, so the bold ones stand out.
inline RichLabel& Prose(World& world, GameObject& parent, std::string name, Vec2 anchor,
                        Vec2 offset, Vec2 size, std::string_view text, float fontSize) {
    RichLabel& label = RichCaption(world, parent, std::move(name), anchor, offset, size, text,
                                   fontSize, TextAlign::Left);
    label.weight = FontWeight::Medium;
    return label;
}

// Every hero's head lies in its own art folder.
inline std::string HeroPortrait(std::string_view code) {
    return "art/hero/" + std::string(code) + "/head.svg";
}

inline UiImage& Picture(World& world, GameObject& parent, std::string name, Vec2 anchor,
                        Vec2 offset, Vec2 size, std::string_view picture) {
    UiImage& image = ui::PlaceWidget<UiImage>(world, parent, std::move(name), anchor, offset, size);
    image.picture = std::string(picture);
    image.preserveAspect = true;
    return image;
}

inline Panel& Card(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 offset,
                   Vec2 size, std::string_view picture = "art/ui/panel_wide.svg") {
    Panel& panel = ui::PlaceWidget<Panel>(world, parent, std::move(name), anchor, offset, size);
    panel.picture = std::string(picture);
    return panel;
}

// A panel of any shape in the look of the panel pictures: an ice rim around the dark fill. The
// pictures themselves only keep their rim at their own proportions.
inline Panel& FramedPanel(World& world, GameObject& parent, std::string name, Vec2 anchor,
                          Vec2 offset, Vec2 size) {
    constexpr float kRim = 5;
    constexpr float kRadius = 30;
    Panel& rim = ui::PlaceWidget<Panel>(world, parent, std::move(name), anchor, offset, size);
    rim.color = kIce;
    rim.cornerRadius = kRadius;
    Panel& fill = ui::FillWidget<Panel>(world, rim.gameObject(), "Fill", kRim, kRim, kRim, kRim);
    fill.color = Color::Rgb(0x1f3350);
    fill.cornerRadius = kRadius - kRim;
    fill.raycastTarget = false;
    return rim;
}

// A wide button with its caption; `style` is "primary", "danger" or "gold".
inline Button& TextButton(World& world, GameObject& parent, std::string name, Vec2 anchor,
                          Vec2 offset, std::string_view caption, std::string_view style,
                          Vec2 size = {384, 128}) {
    Button& button = ui::PlaceWidget<Button>(world, parent, std::move(name), anchor, offset, size);
    button.picture = "art/ui/button_" + std::string(style) + ".svg";
    Label& label = ui::FillWidget<Label>(world, button.gameObject(), "Caption", 24, 10, 24, 20);
    label.text = std::string(caption);
    label.fontSize = size.y * 0.34f;
    label.color = style == "gold" ? kGoldInk : kText;
    return button;
}

// A round icon button, 128 reference units unless sized.
inline Button& IconButton(World& world, GameObject& parent, std::string name, Vec2 anchor,
                          Vec2 offset, std::string_view icon, float size = 128) {
    Button& button =
        ui::PlaceWidget<Button>(world, parent, std::move(name), anchor, offset, {size, size});
    button.picture = "art/ui/" + std::string(icon) + ".svg";
    return button;
}

// A volume slider drawn in the house colours.
inline Slider& VolumeSlider(World& world, GameObject& parent, std::string name, Vec2 anchor,
                            Vec2 offset, Vec2 size) {
    Slider& slider = ui::PlaceWidget<Slider>(world, parent, std::move(name), anchor, offset, size);
    slider.trackColor = kTrack;
    slider.fillColor = kIce;
    slider.handleColor = kText;
    slider.handleSize = size.y * 1.6f;
    slider.cornerRadius = size.y / 2;
    return slider;
}

}  // namespace fg::kit
