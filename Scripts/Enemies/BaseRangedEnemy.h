#pragma once

#include "Scripts/Enemies/BaseEnemy.h"

namespace fg {

struct Template;

// A thrower: it walks until it stands its own drawn distance before the fort, ignoring the guard
// wall, and lobs a projectile from there at intervals.
class BaseRangedEnemy : public BaseEnemy {
  public:
    float minRange = 0;
    float maxRange = 0;
    float timeBetweenAttacks = 1;
    const Template* projectileTemplate = nullptr;
    // Where the projectile is placed: the thrower's hand.
    ObjectRef projectileSpawner;
    // Cleared on the first step in which the enemy cannot move; never set again.
    bool moving = true;
    float lastAttack = 0;
    float range = 0;
    ObjectRef currentProjectile;

    void SetEnemyProperties() override;
    bool CanMove() override;
    void InitiateAttack() override;

  protected:
    void OnFixedStep() override;
    // Creates the projectile at the hand and sends it off with the current damage.
    void Throw();
};

}  // namespace fg
