/*
 * Hands a bleed on to the enemies a poison cloud touches, within the half second before the cloud
 * is destroyed. The amount comes through SetDamage and is sent whole to each enemy whose draw
 * succeeds, not divided among them.
 */
#include "Scripts/Enemies/PoisonExplosion.h"

#include "Scripts/Enemies/EffectCarrier.h"
#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/trace/EventTrace.h"

namespace fg {

namespace {

// A missing run counts as a chance of 0, which no draw can fall below.
float Chance() {
    return GameManager::control != nullptr ? GameManager::control->poisonExplosionChance : 0;
}

}  // namespace

PoisonExplosion::PoisonExplosion() {
    HandleMessage("SetDamage", &PoisonExplosion::SetDamage);
}

void PoisonExplosion::SetDamage(int newDamage) {
    damage = newDamage;
}

bool PoisonExplosion::Spreads() const {
    return damage > 0 && Chance() > 0;
}

void PoisonExplosion::OnFirstActive() {
    // The check only keeps empty clouds out of the trace; the timer below must start in either
    // case, or the cloud would stay.
    if (Spreads()) {
        Vec3 p = gameObject().position();
        Trace(world(), "blast", {{"kind", "poison"}, {"x", p.x}, {"y", p.y}});
    }
    StartCoroutine(DestroyLater());
}

Task PoisonExplosion::DestroyLater() {
    co_await WaitSeconds{EnemyTuningConfig::kPoisonExplosionLifetime};
    world().Destroy(gameObject());
}

void PoisonExplosion::OnTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    if (!target.CompareTag("enemy") || IsCarrierOf(gameObject(), target)) {
        return;
    }
    // One draw per enemy in reach.
    if (world().random().Value() < Chance()) {
        target.SendMessage("AddBleed", damage);
    }
}

}  // namespace fg
