/*
 * Rewrites the label every frame from the run controller's fort health and its maximum, each
 * truncated first so no decimals appear.
 */
#include "Scripts/UI/Game/Health.h"

#include <string>

#include "Scripts/GameManager.h"
#include "platform/util/Numeric.h"

namespace fg {

void Health::OnFrame() {
    if (GameManager::control != nullptr && Amount != nullptr) {
        Amount->text = std::to_string(Truncate(GameManager::control->FortHealth)) + "/" +
                       std::to_string(Truncate(GameManager::control->MaxFortHealth));
    }
}

}  // namespace fg
