#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

class GameManager;

// The enemies of the current wave not yet removed; empty before the first wave.
class WaveMinionCount : public Component {
  public:
    Label* MinionCount = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
