/*
 * Steps the animation state by the scaled frame time and draws the skeleton at its object's world
 * matrix, with the object's id as base depth.
 */
#include "platform/anim/SkeletonAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace fg {

void SkeletonAnimation::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (!isActiveAndEnabled()) {
        return;
    }
    skeleton().AppendDrawCommands(out, gameObject().WorldMatrix(), sortingOrder,
                                  static_cast<float>(gameObject().id()));
}

void SkeletonAnimation::OnFrame() {
    state().Update(time().deltaTime);
}

}  // namespace fg
