#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

class GameManager;

// The fort's health as whole numbers, "180/250".
class Health : public Component {
  public:
    Label* Amount = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
