/*
 * Copies the run's reroll count into the label each frame, once both pointers are set.
 */
#include "Scripts/UI/Game/Coins.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void Coins::OnFrame() {
    if (_GameManager != nullptr && CoinsText != nullptr) {
        CoinsText->text = std::to_string(_GameManager->Rerolls);
    }
}

}  // namespace fg
