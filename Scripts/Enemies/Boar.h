#pragma once

#include "Scripts/Enemies/BaseMeleeEnemy.h"

namespace fg {

// The common walker: a steady trot.
class Boar : public BaseMeleeEnemy {
  public:
    void SetEnemyProperties() override;
};

}  // namespace fg
