/*
 * Hands a slow on to the enemies a freeze cloud touches, by a separate random draw for each
 * contact. SetSlow has to bring the multiplier before contacts arrive, as they send whatever value
 * is held then.
 */
#include "Scripts/Enemies/FreezeExplosion.h"

#include "Scripts/Enemies/EffectCarrier.h"
#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/trace/EventTrace.h"

namespace fg {

namespace {

float Chance() {
    // Without a run the chance is 0, so Spreads is false and no draw succeeds.
    return GameManager::control != nullptr ? GameManager::control->freezeExplosionChance : 0;
}

}  // namespace

FreezeExplosion::FreezeExplosion() {
    HandleMessage("SetSlow", &FreezeExplosion::SetSlow);
}

void FreezeExplosion::SetSlow(float newSlow) {
    slowPercentage = newSlow;
}

bool FreezeExplosion::Spreads() const {
    return slowPercentage != 1 && Chance() > 0;
}

void FreezeExplosion::OnFirstActive() {
    // Only the trace depends on Spreads; a cloud with nothing to pass on still lives out its half
    // second and is destroyed.
    if (Spreads()) {
        Vec3 p = gameObject().position();
        Trace(world(), "blast", {{"kind", "freeze"}, {"x", p.x}, {"y", p.y}});
    }
    StartCoroutine(DestroyLater());
}

Task FreezeExplosion::DestroyLater() {
    co_await WaitSeconds{EnemyTuningConfig::kFreezeExplosionLifetime};
    world().Destroy(gameObject());
}

void FreezeExplosion::OnTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    if (!target.CompareTag("enemy") || IsCarrierOf(gameObject(), target)) {
        return;
    }
    // One draw per enemy in reach.
    if (world().random().Value() < Chance()) {
        target.SendMessage("Slow", slowPercentage);
    }
}

}  // namespace fg
