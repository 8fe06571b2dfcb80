#pragma once

#include "Scripts/Guards/BaseGuard.h"

namespace fg {

struct Template;

// The mage: strikes a random enemy with lightning at intervals; its special turns the strike
// into a blast at the target that hurts every enemy in reach.
class LightningMage : public BaseGuard {
  public:
    // The strike's visual, with an inactive child "Explosion" that holds the blast.
    const Template* lightning = nullptr;
    float damage = 25;
    float damageMultiplier = 0.05f;
    float rofDelta = 0.1f;
    bool specialUnlocked = false;
    int Level = 1;
    float lastAttack = 0;

    static constexpr float kMinInterval = 1.0f;
    static constexpr float kMaxInterval = 10.0f;

    void LevelUp(int levels, bool withAnimation);
    void UnlockSpecial();
    int DamageNextUpgradeAmount() const;

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFixedStep() override;

  private:
    bool reportedMissingBlast_ = false;
};

}  // namespace fg
