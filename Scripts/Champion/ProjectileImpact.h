#pragma once

#include "platform/core/Component.h"

namespace fg {

// The puff where a snowball strikes: it removes itself once its frame animation has played
// through one time.
class ProjectileImpact : public Component {
  protected:
    void OnFirstActive() override;

  private:
    Task RemoveAfter(float seconds);
};

}  // namespace fg
