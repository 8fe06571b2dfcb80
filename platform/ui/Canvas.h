#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace fg {

// The root of an interface. Widgets below it are laid out in reference units of a design
// resolution that scales with the screen. With ScreenMatch::WidthOrHeight, `matchWidthOrHeight`
// 0 follows the width, 1 the height (in between mixes the two in log space, so doubling either
// side scales evenly). With ScreenMatch::Expand the whole reference resolution fits on every
// screen: the canvas is never smaller than it and only grows along the screen's longer side, so
// a layout that fits the reference fits from 4:3 to the longest phone.
//
// The screen comes from the world's main camera (its viewport and safe area) when there is one,
// otherwise from SetScreen. The canvas's own object covers the whole screen, so a background on
// it reaches under notches; its children lay out inside the safe area unless `fitSafeArea` is off.
class Canvas : public Component {
  public:
    enum class ScreenMatch { WidthOrHeight, Expand };

    Vec2 referenceResolution{1920, 1080};
    ScreenMatch screenMatch = ScreenMatch::WidthOrHeight;
    float matchWidthOrHeight = 1;
    bool fitSafeArea = true;

    // For a world without a main camera. A safe area outside the screen is cut to it.
    void SetScreen(Vec2 sizePx);
    void SetScreen(Vec2 sizePx, Rect safeAreaPx);

    Vec2 screenSize() const;
    Rect screenRect() const { return {0, 0, screenSize().x, screenSize().y}; }
    Rect safeArea() const;
    // Where the canvas's children lay out, in screen pixels.
    Rect contentRect() const { return fitSafeArea ? safeArea() : screenRect(); }
    // Screen pixels per reference unit.
    float scaleFactor() const;

  private:
    Vec2 screenSize_{1920, 1080};
    std::optional<Rect> safeArea_;
};

}  // namespace fg
