/*
 * Scales the object up by a tenth on press and back on release, both worked out from the scale
 * read in OnFirstActive, so repeated presses cannot add up.
 */
#include "Scripts/UI/Menu/MenuButton.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace fg {

namespace {

constexpr float kPressedGrowth = 1.1f;

}  // namespace

void MenuButton::OnFirstActive() {
    // Only x is kept and later written to all three axes.
    StartScale = gameObject().localScale().x;
}

bool MenuButton::Interactable() const {
    const Button* button = gameObject().GetComponent<Button>();
    return button != nullptr && button->interactable();
}

void MenuButton::OnPressDownGrow() {
    if (Interactable()) {
        float s = StartScale * kPressedGrowth;
        gameObject().SetLocalScale({s, s, s});
    }
}

void MenuButton::OnPressUpGrow() {
    if (Interactable()) {
        gameObject().SetLocalScale({StartScale, StartScale, StartScale});
    }
}

}  // namespace fg
