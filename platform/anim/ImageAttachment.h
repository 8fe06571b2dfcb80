#pragma once

#include <string>

#include "platform/core/Math.h"

namespace fg {

// A picture placed relative to its slot's bone.
struct ImageAttachment {
    std::string picture;     // asset path below assets/
    Affine2 offset;          // attachment origin and rotation in bone space
    Vec2 size{1, 1};         // world units before bone scaling
    Vec2 pivot{0.5f, 0.5f};  // normalised point of the picture at the attachment origin
};

}  // namespace fg
