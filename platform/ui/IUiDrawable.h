#pragma once

#include <vector>

#include "platform/render/DrawCommand.h"
#include "platform/render/Rect.h"

namespace fg {

// Content that draws itself inside an interface rect, such as an animated skeleton on a panel.
// A component implementing it on an object below a canvas is drawn in hierarchy order with the
// widgets, inside that object's RectTransform. It hands over quads rather than drawing, so the
// headless core holds it without a renderer: their transforms map the quad's local space (y up)
// to screen pixels (y down).
class IUiDrawable {
  public:
    virtual ~IUiDrawable() = default;
    virtual void AppendUiDrawCommands(std::vector<DrawCommand>& out, Rect pixelRect) = 0;
};

}  // namespace fg
