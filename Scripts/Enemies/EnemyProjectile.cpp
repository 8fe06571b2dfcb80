/*
 * Pushes a rock off once, deals its damage on contact and fades it afterwards. The Launch message
 * brings the damage and starts the lifetime clock. A hit swaps the picture and sets hasCollided,
 * which the fixed step reads to lower the opacity; the object itself stays until its lifetime
 * ends.
 */
#include "Scripts/Enemies/EnemyProjectile.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/trace/EventTrace.h"

namespace fg {

EnemyProjectile::EnemyProjectile() {
    HandleMessage("Launch", &EnemyProjectile::Launch);
}

void EnemyProjectile::Launch(int newDamage) {
    damage = newDamage;
    // A force for one physics step, not a set velocity: the body's mass shapes the lob.
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        // Normalising leaves the strength to speed alone: (1, 1.5) is about 1.8 long and becomes
        // roughly (0.55, 0.83).
        body->AddForce(direction.Normalized() * speed);
    }
    startTime = time().Now();
}

void EnemyProjectile::OnFixedStep() {
    // A startTime of 0 means not launched, so a rock still waiting does not expire.
    if (startTime > 0 && time().Now() - startTime >= EnemyTuningConfig::kEnemyProjectileLifetime) {
        world().Destroy(gameObject());
    }
    if (hasCollided) {
        if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
            // At 0.015 a step, an opaque rock is invisible after 67 steps, about 1.3 seconds at 50
            // steps a second.
            sprite->SetOpacity(sprite->opacity() - fadeOutPerFrame);
        }
    }
}

void EnemyProjectile::OnTriggerEnter(Collider& other) {
    GameManager* run = GameManager::control;
    if (run == nullptr || !gameObject().CompareTag("enemy_projectile")) {
        return;
    }
    GameObject& target = other.gameObject();
    Vec3 at = gameObject().position();
    if (target.CompareTag("fort")) {
        Trace(world(), "rock",
              {{"rock", gameObject().id()}, {"struck", "fort"}, {"x", at.x}, {"y", at.y}});
        run->TakeDamage(damage);
        ShowCollision();
    } else if (target.CompareTag("GuardWall") && run->roster.HasMeleeGuards()) {
        // The guard is drawn at random, whatever the point of contact. With no melee guard
        // standing, the wall does not count as a hit and the rock flies on unchanged.
        if (GameObject* guard = run->roster.RandomMeleeGuard()) {
            Trace(world(), "rock",
                  {{"rock", gameObject().id()},
                   {"struck", "defender"},
                   {"target", guard->id()},
                   {"x", at.x},
                   {"y", at.y}});
            guard->SendMessage("TakeDamage", damage);
        }
        ShowCollision();
    }
}

void EnemyProjectile::ShowCollision() {
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
        sprite->SetPicture(postCollisionSprite.picture);
        sprite->SetSize(postCollisionSprite.size);
        sprite->SetPivot(postCollisionSprite.pivot);
    }
    hasCollided = true;
}

}  // namespace fg
