#include "platform/ui/Selectable.h"

namespace fg {

Color Selectable::CurrentTint() const {
    if (!interactable_) {
        return disabledTint;
    }
    if (pressed()) {
        return pressedTint;
    }
    return hovered_ ? hoverTint : normalTint;
}

void Selectable::OnDisabled() {
    // A hidden control comes back unpressed and unhovered.
    hovered_ = false;
    held_ = false;
}

}  // namespace fg
