#pragma once

#include "platform/render/Rect.h"

namespace fg {

class Renderer;

// Content that draws itself inside an interface rect, such as an animated skeleton on a panel.
// A component implementing it on an object below a canvas is drawn in hierarchy order with the
// widgets, inside that object's RectTransform.
class IUiDrawable {
  public:
    virtual ~IUiDrawable() = default;
    virtual void DrawUi(Renderer& renderer, Rect pixelRect) = 0;
};

}  // namespace fg
