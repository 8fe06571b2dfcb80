/*
 * Decides whether a shot's contact counts for the bear's body or for its armour plate, and wears
 * the plate down until it is switched off. The body's handler drops a shot that is also touching
 * the active plate, while ArmorStruck handles the plate's own contact and takes the damage. Once
 * the plate is inactive, the body's handler passes shots to the base class.
 */
#include "Scripts/Enemies/BigBear.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "Scripts/Misc/Projectile.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/Collider.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr const char* kBareSkin = "standard";

}  // namespace

void BigBear::SetEnemyProperties() {
    speed = EnemyTuningConfig::kBigBearSpeed;
}

void BigBear::OnFirstActive() {
    if (run != nullptr) {
        // Scaled once, at first activation: 15 armour with an increase of 2 becomes 30. Without a
        // run the set value stands.
        armorHealth = armorHealth * run->waves.enemyBaseIncrease;
    }
    BaseMeleeEnemy::OnFirstActive();
}

void BigBear::OnTriggerEnter(Collider& other) {
    GameObject* plate = armor.get();
    Collider* plateCollider = plate != nullptr ? plate->GetComponent<Collider>() : nullptr;
    // A shot that touches the armour is the armour's: its own contact turns the shot away.
    if (other.gameObject().CompareTag("projectile") && plateCollider != nullptr &&
        plateCollider->isActiveAndEnabled() && plateCollider->IsTouching(other)) {
        return;
    }
    BaseMeleeEnemy::OnTriggerEnter(other);
}

void BigBear::ArmorStruck(Collider& other) {
    GameObject* plate = armor.get();
    GameObject& shot = other.gameObject();
    // The armour does not care whether the bear still lives.
    if (plate == nullptr || !shot.CompareTag("projectile")) {
        return;
    }
    shot.SendMessage("Deflect", plate);
    const auto* projectile = shot.GetComponent<Projectile>();
    if (projectile == nullptr) {
        log::Warn("'{}' struck the bear's armour without a projectile's damage", shot.name());
        return;
    }
    armorHealth -= projectile->damage;
    if (armorHealth <= 0) {
        if (skeletonAnimation != nullptr) {
            skeletonAnimation->skeleton().SetSkin(kBareSkin);
        }
        // An inactive plate fails the check in OnTriggerEnter, which is what lets later shots
        // reach the body.
        plate->SetActive(false);
    }
}

}  // namespace fg
