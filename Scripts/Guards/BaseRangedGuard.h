#pragma once

#include "Scripts/Guards/BaseGuard.h"

namespace fg {

struct Template;

// A defender on the fort that fires homing shots at random enemies on the field.
class BaseRangedGuard : public BaseGuard {
  public:
    // Carries a homing shot component, the tag "projectile", a trigger collider and a kinematic
    // rigid body.
    const Template* projectileTemplate = nullptr;
    // Where shots appear.
    ObjectRef projectileSpawner;
    float damage = 5;
    int ultimateLevel = 0;
    float damageMultiplier = 0.05f;
    float rofDelta = 0.15f;
    int Level = 1;
    float lastAttack = 0;

    static constexpr float kMinInterval = 0.1f;
    static constexpr float kMaxInterval = 2.0f;

    void LevelUp(int levels, bool withAnimation);
    void UpgradeUltimate();
    int DamageNextUpgradeAmount() const;
    // Adds the kind's ultimate to a freshly fired shot.
    virtual void ApplySpecial(GameObject& projectile);

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFixedStep() override;

  private:
    void InitiateAttack();
};

}  // namespace fg
