#pragma once

#include <vector>

#include "Scripts/Guards/MeleeGuard.h"
#include "platform/core/Ref.h"

namespace fg {

// The attacker: strikes one enemy at the wall, or with its ultimate the first 2 x level + 1 that
// the wall reports.
class AttackGuard : public MeleeGuard {
  public:
    virtual void InitiateAttack();
    // A strike on the collider's object when it is an enemy; only a landed strike restarts the
    // interval.
    void DoDamage(Collider* enemy);

  protected:
    void OnFixedStep() override;

  private:
    // One attack on the given colliders: traced once, then a strike on each enemy among them.
    void Strike(const std::vector<Ref<Collider>>& targets);
};

}  // namespace fg
