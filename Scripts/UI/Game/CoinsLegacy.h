#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

class GameManager;

// The run's rerolls in the older two-digit counter: 7 reads 07.
class CoinsLegacy : public Component {
  public:
    Label* CoinsText = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
