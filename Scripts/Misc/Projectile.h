#pragma once

#include "platform/core/Component.h"

namespace fg {

// What every shot carries: its damage. Armour reads it to know how much a shot it turned away
// would have dealt.
class Projectile : public Component {
  public:
    ~Projectile() override;

    float damage = 0;
};

}  // namespace fg
