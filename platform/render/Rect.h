#pragma once

#include "platform/core/Math.h"

namespace fg {

// Axis-aligned rectangle; in screen space x,y is the top-left corner in pixels (y down).
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 Position() const { return {x, y}; }
    constexpr Vec2 Size() const { return {w, h}; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
};

}  // namespace fg
