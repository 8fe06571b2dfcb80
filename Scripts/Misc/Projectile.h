#pragma once

#include "platform/core/Component.h"

namespace fg {

// What every shot carries: its damage, which an armour also loses when it turns the shot away.
class Projectile : public Component {
  public:
    float damage = 0;
};

}  // namespace fg
