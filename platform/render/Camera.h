#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace fg {

// Orthographic 2D camera. World space is y up, screen space is pixels with the origin at the
// top-left and y down; `position` is the world point shown at the viewport centre.
class Camera {
  public:
    Vec2 position;
    float orthographicSize = 5;     // half the visible height in world units
    Vec2 viewportSize{1920, 1080};  // pixels

    Camera() = default;
    Camera(Vec2 viewportPx, float orthoSize, Vec2 pos = {})
        : position(pos), orthographicSize(orthoSize), viewportSize(viewportPx) {}

    float Aspect() const { return viewportSize.x / viewportSize.y; }
    float PixelsPerUnit() const { return viewportSize.y / (2 * orthographicSize); }
    Vec2 VisibleWorldSize() const {
        return {2 * orthographicSize * Aspect(), 2 * orthographicSize};
    }

    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 px) const;
    // The same mapping as WorldToScreen as a matrix, for transforming many vertices at once.
    Affine2 WorldToScreenMatrix() const;

    // Pixel rect that is safe from notches and rounded corners; the whole viewport unless set.
    Rect SafeArea() const;
    void SetSafeArea(Rect px) { safeArea_ = px; }
    void ResetSafeArea() { safeArea_.reset(); }

  private:
    std::optional<Rect> safeArea_;
};

}  // namespace fg
