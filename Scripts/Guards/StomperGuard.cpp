/*
 * Sends the share left after slowing: slow 0 at ultimate level 2 gives 1 - 0.3 = 0.7.
 */
#include "Scripts/Guards/StomperGuard.h"

#include "platform/core/GameObject.h"

namespace fg {

void StomperGuard::ApplySpecial(GameObject& projectile) {
    projectile.SendMessage("SetSlow",
                           1 - (slow + ultimateSlow * static_cast<float>(ultimateLevel)));
}

}  // namespace fg
