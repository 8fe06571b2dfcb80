#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace fg {

// A pressable background (picture or plain colour, tinted by its state); captions and icons are
// child widgets. Pointer-down and pointer-up report every press, interactable or not, so their
// listeners decide for themselves; a click needs an interactable button and the pointer going
// down and up on it.
class Button : public Selectable {
  public:
    std::string picture;
    Color color = Color::White();
    float cornerRadius = 0;  // reference units; plain-colour buttons only

    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    void AppendUi(UiDrawList& list) override;

    void PointerDown(Vec2 screenPx) override;
    void PointerUp(Vec2 screenPx) override;
    void PointerClick() override;
};

}  // namespace fg
