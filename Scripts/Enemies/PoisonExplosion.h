#pragma once

#include "platform/core/Component.h"

namespace fg {

// The poison spread, switched on at every enemy death: each enemy in reach, at the run's poison
// spread chance, takes on the dead enemy's whole bleed. Gone after half a second.
class PoisonExplosion : public Component {
  public:
    // Bleed to pass on.
    int damage = 0;

    PoisonExplosion();

    void SetDamage(int newDamage);
    // Whether anything can pass: a bleed to give and a chance above 0.
    bool Spreads() const;

  protected:
    void OnFirstActive() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Task DestroyLater();
};

}  // namespace fg
