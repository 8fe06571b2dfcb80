#pragma once

#include "Scripts/Guards/BaseGuard.h"

namespace fg {

// The cleric: does not fight, but buffs another defender at intervals; with its ultimate the
// buffs also add bleed and slow to the buffed defender's hits.
class HealingMage : public BaseGuard {
  public:
    float buffInterval = 5;
    float lengthOfBuff = 1;
    bool specialUnlocked = false;
    int Level = 1;
    // Kept for the roster and the perks; the cleric itself never reads it.
    int ultimateLevel = 0;
    float lastBuff = 0;

    // A cleric is never buffed.
    bool Buff(float lengthOfBuff, bool clericUltimate) override;
    void LevelUp(int levels, bool withAnimation);
    void UnlockUltimate();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFixedStep() override;
};

}  // namespace fg
