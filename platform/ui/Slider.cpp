/*
 * Keeps a value inside a range, draws it as a track, a fill and an optional handle, and turns the
 * pointer's x into a new value. Pointer input passes through SetFromPointer and SetNormalizedValue
 * into SetValue, which is where listeners are notified. Drawing reads the value back through
 * normalizedValue.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace fg {

float Slider::Clamped(float value) const {
    // std::clamp needs its low bound not above its high one, so a range given backwards is sorted
    // first.
    return std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

float Slider::normalizedValue() const {
    // A backwards range works too: min 10, max 0 and value 8 give -2 / -10 = 0.2. Equal ends would
    // divide by zero.
    return max_ == min_ ? 0 : Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetValue(float value) {
    float clamped = Clamped(value);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamped(value);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Lerp(min_, max_, Clamp01(t)));
}

void Slider::SetRange(float minValue, float maxValue) {
    min_ = minValue;
    max_ = maxValue;
    SetValue(value_);
}

void Slider::AppendUi(UiDrawList& list) {
    Rect rect = ScreenRect();
    Vec2 scale = PixelScale();
    Color tint = CurrentTint();
    float radius = cornerRadius * scale.y;
    float fillWidth = rect.w * normalizedValue();
    list.items.push_back(UiFill{rect, trackColor * tint, radius});
    list.items.push_back(UiFill{{rect.x, rect.y, fillWidth, rect.h}, fillColor * tint, radius});
    if (handleSize > 0) {
        float w = handleSize * scale.x;
        float h = handleSize * scale.y;
        // Centred on the fill's end, so at either extreme half the handle hangs outside the track.
        Rect handle{rect.x + fillWidth - w * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h};
        list.items.push_back(UiFill{handle, handleColor * tint, std::min(w, h) * 0.5f});
    }
}

void Slider::SetFromPointer(Vec2 screenPx) {
    Rect rect = ScreenRect();
    if (!interactable() || rect.w <= 0) {
        return;
    }
    SetNormalizedValue((screenPx.x - rect.x) / rect.w);
}

void Slider::PointerDown(Vec2 screenPx) {
    Selectable::PointerDown(screenPx);
    SetFromPointer(screenPx);
}

void Slider::PointerDrag(Vec2 screenPx) {
    SetFromPointer(screenPx);
}

}  // namespace fg
