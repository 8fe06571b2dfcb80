/*
 * Destroys its object after one length of the animator's current state, read at first activation;
 * without an animator the wait is zero seconds.
 */
#include "Scripts/Champion/ProjectileImpact.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/FrameAnimator.h"

namespace fg {

void ProjectileImpact::OnFirstActive() {
    auto* animator = gameObject().GetComponent<FrameAnimator>();
    StartCoroutine(RemoveAfter(animator ? animator->CurrentStateLength() : 0.0f));
}

Task ProjectileImpact::RemoveAfter(float seconds) {
    co_await WaitSeconds{seconds};
    world().Destroy(gameObject());
}

}  // namespace fg
