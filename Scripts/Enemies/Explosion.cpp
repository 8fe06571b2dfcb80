/*
 * Hurts what the blast's collider touches, then destroys the object when its time is up. A contact
 * uses the damage held at that moment, which is 0 by default, so SetDamage has to arrive before
 * the contacts do.
 */
#include "Scripts/Enemies/Explosion.h"

#include "Scripts/Enemies/EffectCarrier.h"
#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/physics/Collider.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Numeric.h"

namespace fg {

Explosion::Explosion() {
    HandleMessage("SetDamage", &Explosion::SetDamage);
}

void Explosion::SetDamage(int newDamage) {
    damage = newDamage;
}

void Explosion::OnFirstActive() {
    Vec3 p = gameObject().position();
    Trace(world(), "blast", {{"kind", "explosion"}, {"x", p.x}, {"y", p.y}});
    // The two seconds run from the first activation, not from creation, so the blast can wait
    // inactive on its carrier for as long as needed.
    StartCoroutine(DestroyLater());
}

Task Explosion::DestroyLater() {
    co_await WaitSeconds{EnemyTuningConfig::kExplosionLifetime};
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
        // The share is rounded to a whole number: a damage of 7 gives 3.5, which becomes 4.
        float share = static_cast<float>(
            RoundToInt(static_cast<float>(damage) * EnemyTuningConfig::kExplosionEnemyShare));
        target.SendMessage("TakeDamage",
                           TakeDamageArgs{share, std::string(DamageCause::Explosion)});
    }
}

}  // namespace fg
