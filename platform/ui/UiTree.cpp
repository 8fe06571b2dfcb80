/*
 * Gathers the components that make up the interface by walking the object tree, then turns them
 * into a draw list. BuildUiDrawList visits them in the order Collect found them, so later items
 * land on top. UiEventSystem hit-tests against the same collection, which keeps picking in step
 * with drawing.
 */
#include "platform/ui/UiTree.h"

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IUiDrawable.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widget.h"

namespace fg {
namespace {

void Collect(const GameObject& object, bool belowCanvas, std::vector<Component*>& out) {
    if (object.destroyed() || !object.activeInHierarchy()) {
        return;
    }
    // Once set, the flag holds for the whole subtree, so a disabled canvas nested below an enabled
    // one does not hide its children.
    if (!belowCanvas) {
        auto* canvas = object.GetComponent<Canvas>();
        belowCanvas = canvas != nullptr && canvas->enabled();
    }
    if (belowCanvas) {
        for (auto& component : object.components()) {
            if (component->isActiveAndEnabled()) {
                out.push_back(component.get());
            }
        }
    }
    for (auto& child : object.children()) {
        Collect(*child, belowCanvas, out);
    }
}

}  // namespace

std::vector<Component*> CollectUiComponents(const World& world) {
    std::vector<Component*> out;
    for (auto& root : world.roots()) {
        Collect(*root, false, out);
    }
    return out;
}

UiDrawList BuildUiDrawList(const World& world) {
    UiDrawList list;
    for (Component* component : CollectUiComponents(world)) {
        // Widget is tried first, so one that is also an IUiDrawable is drawn through AppendUi
        // alone; components that are neither add nothing.
        if (auto* widget = dynamic_cast<Widget*>(component)) {
            widget->AppendUi(list);
        } else if (auto* drawable = dynamic_cast<IUiDrawable*>(component)) {
            list.items.push_back(
                UiCustom{drawable, UiRectOf(component->gameObject()).ScreenRect()});
        }
    }
    return list;
}

}  // namespace fg
