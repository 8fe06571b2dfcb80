/*
 * Sets the bar each frame to health over maximum: 125 of 250 gives 0.5.
 */
#include "Scripts/UI/Game/PlayerHealthBar.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void PlayerHealthBar::OnFrame() {
    if (_GameManager != nullptr && Health != nullptr) {
        Health->SetValue(_GameManager->FortHealth / _GameManager->MaxFortHealth);
    }
}

}  // namespace fg
