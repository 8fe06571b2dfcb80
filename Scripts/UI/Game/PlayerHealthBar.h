#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"

namespace fg {

class GameManager;

// The fort's health as the share of its maximum on a bar; the slider clamps it to its range.
class PlayerHealthBar : public Component {
  public:
    Slider* Health = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
