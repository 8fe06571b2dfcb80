#pragma once

#include "platform/ui/Widget.h"

namespace fg {

// A widget the player operates: an interactable flag, hover and pressed state, and the tint that
// shows them. A non-interactable control takes no action but still blocks the pointer.
class Selectable : public Widget {
  public:
    Color normalTint = Color::White();
    Color hoverTint{0.96f, 0.96f, 0.96f, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool hovered() const { return hovered_; }
    // The pointer went down here and is still over it.
    bool pressed() const { return held_ && hovered_; }
    Color CurrentTint() const;

    void PointerEnter() override { hovered_ = true; }
    void PointerExit() override { hovered_ = false; }
    void PointerDown(Vec2 /*screenPx*/) override { held_ = true; }
    void PointerUp(Vec2 /*screenPx*/) override { held_ = false; }

  protected:
    Selectable() : Widget(true) {}
    void OnDisabled() override;

  private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool held_ = false;
};

}  // namespace fg
