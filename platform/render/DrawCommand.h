#pragma once

#include <string>

#include "platform/core/Math.h"

namespace fg {

// One textured quad in world space. The picture's rectangle, its pivot at the origin and its
// size `size` in world units, is mapped by `transform` (the owner's world transform).
struct DrawCommand {
    std::string picture;     // asset path below assets/, e.g. "art/fort/wood1.svg"; empty: plain
                             // quad of `color`
    Affine2 transform;       // local quad space to world space
    Vec2 size{1, 1};         // quad size in local units before the transform
    Vec2 pivot{0.5f, 0.5f};  // normalised point of the picture at the local origin
    Color color;             // multiplied with the picture
    int sortingOrder = 0;    // larger draws later
    float depth = 0;         // tie-break inside one order: creation sequence of the drawer
    float fillAmount = 1;    // horizontal fill for bars, 0..1
    bool still = false;      // rarely moves or changes: neighbours in drawing order that are
                             // still too may be drawn from one cached picture
};

}  // namespace fg
