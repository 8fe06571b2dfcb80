#pragma once

#include "Scripts/Enemies/BaseEnemy.h"

namespace fg {

// A walker: it advances until the guard wall (while a melee guard stands) or the fort stops it,
// then strikes at intervals, the fort or a random standing melee guard.
class BaseMeleeEnemy : public BaseEnemy {
  public:
    float timeBetweenAttacks = 5;
    // Cleared on the first step in which the enemy cannot move; never set again.
    bool moving = true;
    float lastAttack = 0;

  protected:
    void OnFixedStep() override;
};

}  // namespace fg
