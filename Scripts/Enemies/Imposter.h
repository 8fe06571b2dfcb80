#pragma once

#include "Scripts/Enemies/BaseRangedEnemy.h"

namespace fg {

// The snowman-disguised thrower: the rock leaves its hand a moment into the throw, and a hit
// leaves it dizzy rather than flinching.
class Imposter : public BaseRangedEnemy {
  public:
    void SetEnemyProperties() override;
    void InitiateStun() override;
    void InitiateAttack() override;

  private:
    // Throws even if the imposter was hit or killed meanwhile; not once it is destroyed.
    Task ThrowAfterDelay();
};

}  // namespace fg
