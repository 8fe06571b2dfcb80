/*
 * Rewrites the label each frame as current over maximum, dropping fractions: 180.7 of 250 reads
 * "180/250".
 */
#include "Scripts/UI/Game/Health.h"

#include <string>

#include "Scripts/GameManager.h"
#include "platform/util/Numeric.h"

namespace fg {

void Health::OnFrame() {
    if (_GameManager != nullptr && Amount != nullptr) {
        Amount->text = std::to_string(Truncate(_GameManager->FortHealth)) + "/" +
                       std::to_string(Truncate(_GameManager->MaxFortHealth));
    }
}

}  // namespace fg
