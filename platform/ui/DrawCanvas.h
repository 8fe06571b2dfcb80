#pragma once

#include "platform/ui/UiDrawList.h"

namespace fg {

class Renderer;
class World;

// Queues the items on the renderer's interface layer, in order; call between BeginFrame and
// EndFrame. Auto-sized text and aspect-kept pictures are resolved here, where fonts and
// pictures are known.
void RenderUiDrawList(const UiDrawList& list, Renderer& renderer);

// Draws every active canvas of the world in hierarchy order.
void DrawCanvas(World& world, Renderer& renderer);

}  // namespace fg
