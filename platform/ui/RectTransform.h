#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace fg {

class Canvas;
class GameObject;

// Where a widget sits inside its parent's rect. Screen convention throughout: x right, y down,
// (0,0) the parent's top-left corner and (1,1) its bottom-right. Anchors are normalised points of
// the parent rect; the pivot is a normalised point of this rect; the anchored position (the
// pivot's offset from the anchor point) and the size delta (the size beyond the anchors' span)
// are in the canvas's reference units. The object's local scale (x, y) scales the rect and
// everything below it about the pivot; rotation is not applied to interface objects.
//
// The parent rect is the nearest ancestor's RectTransform, or the canvas's content rect; objects
// in between without one pass their parent's rect through. An object carrying the Canvas covers
// the canvas's screen. Rects are computed when asked, so they always follow the current screen.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Names of siblings this rect is laid over by design (a folder tab's foot on its page's
    // rim); the layout check lets exactly those pairs overlap.
    std::vector<std::string> overlapsOnPurpose;

    // Fills the parent rect less the given insets (reference units).
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed-size rect whose pivot sits at `position` from the anchor point `anchor`.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    // The rect in the parent's unscaled space, given that rect and its pixels per reference unit.
    Rect RectIn(Rect parent, float pixelsPerUnit) const;

    // The rect in screen pixels.
    Rect ScreenRect() const;
    // Screen pixels per reference unit along x and y, with the canvas scale and local scales.
    Vec2 PixelScale() const;
    // The canvas this rect is laid out in; null when it has none.
    Canvas* canvas() const;
};

// The object's RectTransform, added with its defaults when it has none yet.
RectTransform& UiRectOf(GameObject& object);

}  // namespace fg
