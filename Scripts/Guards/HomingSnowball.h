#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fg {

// A simpler homing shot: it homes on its target until that is destroyed, carries no slow, and
// armour only nudges it.
class HomingSnowball : public Component {
  public:
    HomingSnowball();

    ObjectRef enemy;
    Vec3 direction{};
    float damage = 0;
    int bleed = 0;
    float startTime = 0;
    bool doneDamage = false;

    void SetDamage(float newDamage) { damage = newDamage; }
    void SetEnemy(GameObject* newEnemy);
    void SetBleed(int newBleed) { bleed = newBleed; }
    void DoDamage(GameObject* hitEnemy);
    void Deflect(GameObject* armor);

  protected:
    void OnFixedStep() override;
};

}  // namespace fg
