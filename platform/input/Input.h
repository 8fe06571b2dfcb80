#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace fg {

// This frame's input, filled by the window's event pump or by a bot before each frame.
struct Input {
    bool pointerHeld = false;      // touch or left mouse button
    Vec2 pointerPosition{};        // screen pixels, origin top-left
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    bool escapeDown = false;       // Escape (the phone's back button) went down this frame
    // Letter keys that went down this frame while no text field had the keyboard: bit 0 is A.
    std::uint32_t lettersDown = 0;

    bool LetterDown(char letter) const {
        return letter >= 'a' && letter <= 'z' && (lettersDown >> (letter - 'a') & 1u) != 0;
    }

    void ClearEdges() {
        pointerPressed = false;
        pointerReleased = false;
        escapeDown = false;
        lettersDown = 0;
    }

    bool operator==(const Input&) const = default;
};

}  // namespace fg
