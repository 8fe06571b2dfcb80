/*
 * Notes the clock on first activation, then compares it each fixed step and destroys the object
 * once timeToDestroy has passed.
 */
#include "Scripts/Misc/DestroyAfterTime.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace fg {

void DestroyAfterTime::OnFirstActive() {
    startTime = time().Now();
}

void DestroyAfterTime::OnFixedStep() {
    if (startTime > 0 && time().Now() - startTime >= timeToDestroy) {
        world().Destroy(gameObject());
    }
}

}  // namespace fg
