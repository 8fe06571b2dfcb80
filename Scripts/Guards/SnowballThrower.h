#pragma once

#include "Scripts/Guards/BaseRangedGuard.h"

namespace fg {

// The gunner: each ultimate level adds bleed to its shots.
class SnowballThrower : public BaseRangedGuard {
  public:
    int ultimateBleed = 5;

    void ApplySpecial(GameObject& projectile) override;
};

}  // namespace fg
