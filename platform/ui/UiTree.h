#pragma once

#include <vector>

#include "platform/ui/UiDrawList.h"

namespace fg {

class Component;
class World;

// Every active, enabled component on the objects that lie below an active canvas (the canvas's
// own object included), in drawing order: depth first through the hierarchy, each object's
// components in their order before its children.
std::vector<Component*> CollectUiComponents(const World& world);

// What the world's interface draws this frame: every widget's items and every embedded
// drawable's rect, in drawing order.
UiDrawList BuildUiDrawList(const World& world);

}  // namespace fg
