/*
 * Sends a shot its bleed: the base amount plus ultimateBleed per ultimate level.
 */
#include "Scripts/Guards/SnowballThrower.h"

#include "platform/core/GameObject.h"

namespace fg {

void SnowballThrower::ApplySpecial(GameObject& projectile) {
    projectile.SendMessage("SetBleed", bleed + ultimateBleed * ultimateLevel);
}

}  // namespace fg
