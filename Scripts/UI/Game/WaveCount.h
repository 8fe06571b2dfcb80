#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

class GameManager;

// The enemies of the current wave not yet removed.
class WaveCount : public Component {
  public:
    Label* WaveCountText = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
