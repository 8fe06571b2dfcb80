#pragma once

#include "platform/core/Component.h"

namespace fg {

class GameUIManager;

// Escape (the phone's back button) during a run: closes the help overlay if it is open, else
// opens the settings panel from play or the perk cards, or resumes from it.
class PauseKey : public Component {
  public:
    GameUIManager* _GameUIManager = nullptr;

  protected:
    void OnFrame() override;
};

}  // namespace fg
