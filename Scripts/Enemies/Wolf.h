#pragma once

#include "Scripts/Enemies/BaseMeleeEnemy.h"

namespace fg {

// The fast walker.
class Wolf : public BaseMeleeEnemy {
  public:
    void SetEnemyProperties() override;
};

}  // namespace fg
