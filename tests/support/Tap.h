#pragma once

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Rect.h"

namespace fg::test {

// A press and release in the middle of `area` (screen pixels), one frame of 1/60 s each, as a
// finger's quick tap reaches the widgets.
inline void TapCentre(World& world, Rect area) {
    Input& input = world.input();
    input.pointerPosition = {area.x + area.w / 2, area.y + area.h / 2};
    input.pointerHeld = input.pointerPressed = true;
    world.Step(1.0f / 60);
    input.pointerHeld = false;
    input.pointerReleased = true;
    world.Step(1.0f / 60);
}

}  // namespace fg::test
