/*
 * Scales a button up on press and back on release, both measured from the scale it had when first
 * active.
 */
#include "Scripts/UI/Menu/MenuButton.h"

#include "Scripts/UI/InterfaceTuningConfig.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace fg {

void MenuButton::OnFirstActive() {
    // Only x is read, and both handlers apply it to all three axes, so the button should start
    // evenly scaled.
    StartScale = gameObject().localScale().x;
}

bool MenuButton::Interactable() const {
    const Button* button = gameObject().GetComponent<Button>();
    return button != nullptr && button->interactable();
}

void MenuButton::OnPressDownGrow() {
    if (Interactable()) {
        float s = StartScale * InterfaceTuningConfig::kPressedGrowth;
        gameObject().SetLocalScale({s, s, s});
    }
}

void MenuButton::OnPressUpGrow() {
    if (Interactable()) {
        gameObject().SetLocalScale({StartScale, StartScale, StartScale});
    }
}

}  // namespace fg
