#pragma once

#include "Scripts/Guards/BaseGuard.h"

namespace fg {

// The carpenter: repairs the fort at a fixed interval while it needs it; with its ultimate the
// repairs of a whole fort raise its maximum.
class Carpenter : public BaseGuard {
  public:
    // Seconds between two repairs; must be positive.
    float repairRate = 1;
    // Health restored per repair; + 1 per level.
    int repair = 1;
    int Level = 1;
    bool ultimateUnlocked = false;
    float lastRepaired = 0;

    void LevelUp(int levels);
    void UnlockUltimate() { ultimateUnlocked = true; }
    virtual void OnAnimationRepairComplete();
    virtual void InitiateRepair();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFixedStep() override;
};

}  // namespace fg
