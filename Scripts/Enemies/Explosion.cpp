/*
 * Deals blast damage to what its collider meets during a life of two seconds. The sender switches
 * the object on and supplies the amount through SetDamage. OnTriggerEnter then shares it out, and
 * DestroyLater ends the blast.
 */
#include "Scripts/Enemies/Explosion.h"

#include "Scripts/Enemies/EffectCarrier.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/physics/Collider.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Numeric.h"

namespace fg {

namespace {

constexpr float kLifetime = 2;
constexpr float kEnemyShare = 0.5f;

}  // namespace

Explosion::Explosion() {
    HandleMessage("SetDamage", &Explosion::SetDamage);
}

// Contacts read the amount as they happen, so it has to arrive before the first one; until then
// the field's own value counts.
void Explosion::SetDamage(int newDamage) {
    damage = newDamage;
}

void Explosion::OnFirstActive() {
    Vec3 p = gameObject().position();
    Trace(world(), "blast", {{"kind", "explosion"}, {"x", p.x}, {"y", p.y}});
    StartCoroutine(DestroyLater());
}

Task Explosion::DestroyLater() {
    co_await WaitSeconds{kLifetime};
    world().Destroy(gameObject());
}

void Explosion::OnTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    if (IsCarrierOf(gameObject(), target)) {
        return;
    }
    if (target.CompareTag("fort") && doDamageToFort && GameManager::control != nullptr) {
        GameManager::control->TakeDamage(damage);
    }
    if (target.CompareTag("enemy")) {
        // The half is rounded to a whole number: a blast of 10 costs an enemy 5.
        float share = static_cast<float>(RoundToInt(static_cast<float>(damage) * kEnemyShare));
        target.SendMessage("TakeDamage",
                           TakeDamageArgs{share, std::string(DamageCause::Explosion)});
    }
}

}  // namespace fg
