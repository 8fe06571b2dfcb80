#pragma once

#include "Scripts/Guards/BaseGuard.h"

namespace fg {

// The miner: walks to and fro behind the fort; the rerolls paid at each wave's end grow with its
// level, and its ultimate slows every enemy on the field every 3 to 6 seconds.
class Miner : public BaseGuard {
  public:
    bool ultimateUnlocked = false;
    float nextUltimate = 0;
    int Level = 1;
    // Distance walked per fixed step.
    float speed = 0.05f;
    bool facingRight = false;

    static constexpr float kLeftEnd = 11.7f;
    static constexpr float kRightEnd = 18.0f;

    void LevelUp(int levels) { Level += levels; }
    void UnlockUltimate();

  protected:
    void OnFirstActive() override;
    void OnFixedStep() override;

  private:
    void ScheduleUltimate();
    void TurnAround();
};

}  // namespace fg
