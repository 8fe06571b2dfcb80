#pragma once

#include "platform/core/Component.h"

namespace fg {

// Gives a menu button its feel: it grows a little while held. A button that is not interactable
// keeps its size. Bound to the pointer-down and pointer-up events of the button beside it.
class MenuButton : public Component {
  public:
    void OnPressDownGrow();
    void OnPressUpGrow();

  protected:
    void OnFirstActive() override;

  private:
    bool Interactable() const;

    float StartScale = 1;
};

}  // namespace fg
