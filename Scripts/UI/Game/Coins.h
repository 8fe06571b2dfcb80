#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

class GameManager;

// The run's rerolls on the heads-up display.
class Coins : public Component {
  public:
    RichLabel* CoinsText = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
