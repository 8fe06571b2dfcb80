#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace fg {

// A visible piece of interface on an object below a canvas. Widgets draw in hierarchy order
// (later on top); the topmost active widget that is a raycast target under the pointer receives
// the pointer, and one that ignores the pointer (non-interactable) still keeps it from what lies
// beneath. The object's RectTransform is added with its defaults when first needed.
class Widget : public Component {
  public:
    bool raycastTarget;

    RectTransform& rectTransform() const { return UiRectOf(gameObject()); }
    Rect ScreenRect() const { return rectTransform().ScreenRect(); }
    Vec2 PixelScale() const { return rectTransform().PixelScale(); }

    virtual void AppendUi(UiDrawList& list) = 0;

    // Pointer steps, called by the event system. Down, drag and up go to the widget the pointer
    // went down on, even after it left it; click follows up when the pointer is still over it.
    virtual void PointerEnter() {}
    virtual void PointerExit() {}
    virtual void PointerDown(Vec2 /*screenPx*/) {}
    virtual void PointerDrag(Vec2 /*screenPx*/) {}
    virtual void PointerUp(Vec2 /*screenPx*/) {}
    virtual void PointerClick() {}

  protected:
    explicit Widget(bool isRaycastTarget) : raycastTarget(isRaycastTarget) {}
};

}  // namespace fg
