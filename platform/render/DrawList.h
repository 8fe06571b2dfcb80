#pragma once

#include <vector>

#include "platform/render/DrawCommand.h"

namespace fg {

class World;

// Every quad that the world's active and enabled drawables (IDrawable components) show, in
// drawing order: by sortingOrder, then depth, then the order collected, which is depth first
// through the scene tree.
std::vector<DrawCommand> CollectDrawCommands(const World& world);

// The drawing order alone: stable by (sortingOrder, depth).
void SortForDrawing(std::vector<DrawCommand>& commands);

// Brings every active camera follower to its target: objects may have moved after the
// cameras' own frame step.
void FollowCameras(World& world);

}  // namespace fg
