/*
 * Draws a button as one picture or fill in the tint of its state, and passes pointer events to
 * listeners. Selectable handles down and up first, so listeners run after its state is updated.
 */
#include "platform/ui/Button.h"

namespace fg {

void Button::AppendUi(UiDrawList& list) {
    Rect rect = ScreenRect();
    Color tinted = color * CurrentTint();
    if (picture.empty()) {
        list.items.push_back(UiFill{rect, tinted, cornerRadius * PixelScale().y});
    } else {
        list.items.push_back(UiPicture{picture, rect, tinted});
    }
}

void Button::PointerDown(Vec2 screenPx) {
    Selectable::PointerDown(screenPx);
    onPointerDown.Invoke();
}

void Button::PointerUp(Vec2 screenPx) {
    Selectable::PointerUp(screenPx);
    onPointerUp.Invoke();
}

void Button::PointerClick() {
    if (interactable()) {
        onClick.Invoke();
    }
}

}  // namespace fg
