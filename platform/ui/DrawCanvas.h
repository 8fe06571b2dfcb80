#pragma once

#include "platform/ui/UiDrawList.h"

namespace fg {

class Renderer;
class World;

// A text item as it will be drawn: the size it takes and the extent of its lines there.
struct FittedText {
    float sizePx = 0;
    Vec2 extent;
    // Whether the lines stay inside the item's rect (with half a pixel of slack).
    bool fits = true;
};
FittedText FitUiText(const UiText& item, Renderer& renderer);

// Queues the items on the renderer's interface layer, in order; call between BeginFrame and
// EndFrame. Auto-sized text and aspect-kept pictures are resolved here, where fonts and
// pictures are known.
void RenderUiDrawList(const UiDrawList& list, Renderer& renderer);

// Draws every active canvas of the world in hierarchy order.
void DrawCanvas(World& world, Renderer& renderer);

}  // namespace fg
