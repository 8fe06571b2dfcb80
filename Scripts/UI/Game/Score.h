#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

class GameManager;

// The run's score on the heads-up display.
class Score : public Component {
  public:
    Label* ScoreText = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
