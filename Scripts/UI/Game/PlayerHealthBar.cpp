/*
 * Each frame sets the slider to fort health divided by its maximum; 180 of 250 gives 0.72.
 */
#include "Scripts/UI/Game/PlayerHealthBar.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void PlayerHealthBar::OnFrame() {
    if (GameManager::control != nullptr && Health != nullptr) {
        Health->SetValue(GameManager::control->FortHealth / GameManager::control->MaxFortHealth);
    }
}

}  // namespace fg
