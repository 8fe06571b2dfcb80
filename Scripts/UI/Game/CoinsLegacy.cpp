/*
 * Writes the reroll count each frame, padded to two digits, and skips the frame while either
 * pointer is null.
 */
#include "Scripts/UI/Game/CoinsLegacy.h"

#include <string>

#include "Scripts/GameManager.h"
#include "platform/util/Format.h"

namespace fg {

void CoinsLegacy::OnFrame() {
    if (_GameManager != nullptr && CoinsText != nullptr) {
        CoinsText->text = FormatD(_GameManager->Rerolls, 2);
    }
}

}  // namespace fg
