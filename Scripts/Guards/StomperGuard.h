#pragma once

#include "Scripts/Guards/BaseRangedGuard.h"

namespace fg {

// The stomper: each ultimate level adds slow to its shots.
class StomperGuard : public BaseRangedGuard {
  public:
    float ultimateSlow = 0.15f;

    void ApplySpecial(GameObject& projectile) override;
};

}  // namespace fg
