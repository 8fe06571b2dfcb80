#pragma once

#include <vector>

#include "platform/render/DrawCommand.h"

namespace fg {

class Renderer;
class World;

// Every quad that the world's active and enabled drawables (IDrawable components) show, in
// drawing order: by sortingOrder, then depth, then the order collected, which is depth first
// through the scene tree.
std::vector<DrawCommand> CollectDrawCommands(const World& world);

// The drawing order alone: stable by (sortingOrder, depth).
void SortForDrawing(std::vector<DrawCommand>& commands);

// Queues the world's quads on `renderer` through the main camera, after fitting that camera to
// the renderer's output and to its object's position. Call between BeginFrame and EndFrame.
// False, with nothing drawn, when the world has no main camera.
bool DrawWorld(Renderer& renderer, World& world);

}  // namespace fg
