#pragma once

#include "Scripts/Enemies/BaseEnemy.h"

namespace fg {

// The flyer: it crosses the field high up, pecks the fort once in passing, never stops for the
// guard wall or a guard, and leaves without reward once it is off the screen.
class Bird : public BaseEnemy {
  public:
    // Set when the bird has started its one strike.
    bool hasAttacked = false;

  protected:
    void OnFirstActive() override;
    void OnFixedStep() override;

  private:
    Task Strike();
    bool OffScreen() const;
};

}  // namespace fg
