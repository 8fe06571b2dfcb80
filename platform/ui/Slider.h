#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace fg {

// A horizontal value between a minimum (left) and a maximum (right). The pointer going down on
// it or dragging after that sets the value from the pointer's x, while interactable. Listeners
// hear every change of the value, from the pointer or from SetValue, and nothing else.
class Slider : public Selectable {
  public:
    Color trackColor{0.2f, 0.2f, 0.25f, 1};
    Color fillColor{0.35f, 0.65f, 1, 1};
    Color handleColor = Color::White();
    float handleSize = 40;   // reference units; 0 draws no handle (display-only bars)
    float cornerRadius = 0;  // reference units, for the track and the fill

    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // The value's place between the ends, 0..1 (0 when both ends are equal).
    float normalizedValue() const;

    // Clamps to the range; listeners run when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float t);
    // Re-clamps the value into the new range, notifying when that changes it.
    void SetRange(float minValue, float maxValue);

    void AppendUi(UiDrawList& list) override;
    void PointerDown(Vec2 screenPx) override;
    void PointerDrag(Vec2 screenPx) override;

  private:
    float Clamped(float value) const;
    void SetFromPointer(Vec2 screenPx);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

}  // namespace fg
