/*
 * Copies the run's reroll count into the label on every frame while a run exists.
 */
#include "Scripts/UI/Game/Coins.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void Coins::OnFrame() {
    if (GameManager::control != nullptr && CoinsText != nullptr) {
        CoinsText->text = std::to_string(GameManager::control->Rerolls);
    }
}

}  // namespace fg
