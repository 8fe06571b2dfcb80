#pragma once

#include "platform/core/Component.h"

namespace fg {

// A blast: once switched on it hurts the fort (unless spared) with its full damage and every
// enemy in reach with half of it, then is gone after two seconds.
class Explosion : public Component {
  public:
    bool doDamageToFort = true;
    int damage = 0;

    Explosion();

    void SetDamage(int newDamage);

  protected:
    void OnFirstActive() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Task DestroyLater();
};

}  // namespace fg
