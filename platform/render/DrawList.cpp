/*
 * Turns the scene tree into a sorted list of quads and moves camera followers onto their targets.
 * Both jobs share one depth-first walk over active objects, which hands their enabled components
 * to a callback that picks the kind it wants by dynamic_cast.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/IDrawable.h"

namespace fg {
namespace {

// An inactive or destroyed object ends the walk for its whole subtree, while a disabled component
// is skipped alone: its siblings and the object's children are still visited.
template <class Fn>
void VisitActiveComponents(const GameObject& object, Fn& fn) {
    if (object.destroyed() || !object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        if (component->isActiveAndEnabled()) {
            fn(*component);
        }
    }
    for (const auto& child : object.children()) {
        VisitActiveComponents(*child, fn);
    }
}

template <class Fn>
void VisitActiveComponents(const World& world, Fn fn) {
    for (const auto& root : world.roots()) {
        VisitActiveComponents(*root, fn);
    }
}

}  // namespace

std::vector<DrawCommand> CollectDrawCommands(const World& world) {
    std::vector<DrawCommand> commands;
    VisitActiveComponents(world, [&](Component& component) {
        if (auto* drawable = dynamic_cast<const IDrawable*>(&component)) {
            drawable->AppendDrawCommands(commands);
        }
    });
    SortForDrawing(commands);
    return commands;
}

void SortForDrawing(std::vector<DrawCommand>& commands) {
    // The sort must be stable: quads equal in both keys, such as those one drawable appends at the
    // same depth, keep the order they were collected in.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const DrawCommand& a, const DrawCommand& b) {
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder < b.sortingOrder;
                         }
                         return a.depth < b.depth;
                     });
}

void FollowCameras(World& world) {
    VisitActiveComponents(world, [](Component& component) {
        if (auto* follower = dynamic_cast<CameraComponent*>(&component)) {
            follower->Follow();
        }
    });
}

}  // namespace fg
