#pragma once

#include "platform/core/Component.h"

namespace fg {

// The freeze spread, switched on at every enemy death: each enemy in reach, at the run's freeze
// spread chance, is slowed by the dead enemy's whole slow. Gone after half a second.
class FreezeExplosion : public Component {
  public:
    // Slow amount to pass on (a speed multiplier; 1 changes nothing).
    float slowPercentage = 0;

    FreezeExplosion();

    void SetSlow(float newSlow);
    // Whether anything can pass: a slow to give and a chance above 0.
    bool Spreads() const;

  protected:
    void OnFirstActive() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Task DestroyLater();
};

}  // namespace fg
