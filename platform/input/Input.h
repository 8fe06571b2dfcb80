#pragma once

#include "platform/core/Math.h"

namespace fg {

// This frame's input, filled by the window's event pump or by a bot before each frame.
struct Input {
    bool pointerHeld = false;      // touch or left mouse button
    Vec2 pointerPosition{};        // screen pixels, origin top-left
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    bool escapeDown = false;       // Escape (the phone's back button) went down this frame

    void ClearEdges() {
        pointerPressed = false;
        pointerReleased = false;
        escapeDown = false;
    }
};

}  // namespace fg
