/*
 * Switches the caption's colour on press and release, doing nothing without a caption.
 */
#include "Scripts/UI/Settings/SettingsButton.h"

namespace fg {

void SettingsButton::OnPressDown() {
    if (Text != nullptr) {
        Text->color = White;
    }
}

void SettingsButton::OnPressUp() {
    if (Text != nullptr) {
        Text->color = Blue;
    }
}

}  // namespace fg
