#pragma once

#include "platform/core/Component.h"

namespace fg {

class GameManager;

// A newcomer's first lesson: while the profile has no finished game, a short hint on throwing
// shows through the first wave and goes with the first kill. It never takes the pointer.
class FirstRunHint : public Component {
  public:
  protected:
    void OnFirstActive() override;
    void OnFrame() override;
};

}  // namespace fg
