#pragma once

#include "Scripts/Enemies/BaseMeleeEnemy.h"

namespace fg {

// Strikes once at the wall or the fort, then blows itself up and leaves without reward; a killed
// bomber blows up too, among whatever stands near it.
class FrogBomber : public BaseMeleeEnemy {
  public:
    // Inactive child carrying the blast.
    ObjectRef explosion;

    void SetEnemyProperties() override;
    void InitiateDeath() override;
    void InitiateAttack() override;

  private:
    // Goes off only if the bomber still exists when the fuse has burnt down.
    Task BlastSequence();
};

}  // namespace fg
