/*
 * Writes the reroll count to the label each frame, padded to two digits; without a run the last
 * text stays.
 */
#include "Scripts/UI/Game/CoinsLegacy.h"

#include <string>

#include "Scripts/GameManager.h"
#include "platform/util/Format.h"

namespace fg {

void CoinsLegacy::OnFrame() {
    if (GameManager::control != nullptr && CoinsText != nullptr) {
        CoinsText->text = FormatD(GameManager::control->Rerolls, 2);
    }
}

}  // namespace fg
