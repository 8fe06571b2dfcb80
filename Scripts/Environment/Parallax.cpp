/*
 * Places the layer from stored start positions, not from the last frame, so errors cannot build
 * up; share 0.5 turns 4 camera units into 2.
 */
#include "Scripts/Environment/Parallax.h"

#include "platform/core/GameObject.h"

namespace fg {

void Parallax::OnFirstActive() {
    startX_ = gameObject().position().x;
    cameraStartX_ = cameraObject ? cameraObject->position().x : 0;
}

void Parallax::OnFrame() {
    if (!cameraObject) {
        return;
    }
    Vec3 p = gameObject().position();
    p.x = startX_ + (cameraObject->position().x - cameraStartX_) * share;
    gameObject().SetPosition(p);
}

}  // namespace fg
