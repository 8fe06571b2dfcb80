#pragma once

#include "Scripts/Guards/MeleeGuard.h"

namespace fg {

// The tank: strikes one enemy at the wall; with its ultimate it first pushes that enemy back.
class TankGuard : public MeleeGuard {
  public:
    virtual void InitiateAttack();
    // Back to "idle" even while buffed.
    void OnAnimationAttackComplete();

  protected:
    void OnFixedStep() override;
};

}  // namespace fg
