#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace fg {

// Drifts one cloud from right to left; a cloud leaving on the left is replaced by a random one
// entering on the right, so the sky keeps its number of clouds.
class Cloud : public Component {
  public:
    float Velocity = 0.5f;
    // Templates a replacement is drawn from; each carries a Cloud listing them in turn.
    std::vector<const Template*> Clouds;

  protected:
    void OnFirstActive() override;
    void OnFrame() override;
};

}  // namespace fg
