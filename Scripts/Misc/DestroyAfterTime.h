#pragma once

#include "platform/core/Component.h"

namespace fg {

// Removes its object a set time of game clock after it first becomes active; templates of
// short-lived effects carry it.
class DestroyAfterTime : public Component {
  public:
    float timeToDestroy = 1;
    float startTime = 0;

  protected:
    void OnFirstActive() override;
    void OnFixedStep() override;
};

}  // namespace fg
