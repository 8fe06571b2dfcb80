#include "Scripts/Enemies/EnemyProjectile.h"

#include "Scripts/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"

namespace fg {

namespace {

constexpr float kLifetime = 8;

}  // namespace

EnemyProjectile::EnemyProjectile() {
    HandleMessage("Launch", &EnemyProjectile::Launch);
}

void EnemyProjectile::Launch(int newDamage) {
    damage = newDamage;
    // A force for one physics step, not a set velocity: the body's mass shapes the lob.
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->AddForce(direction.Normalized() * speed);
    }
    startTime = time().Now();
}

void EnemyProjectile::OnFixedStep() {
    if (startTime > 0 && time().Now() - startTime >= kLifetime) {
        world().Destroy(gameObject());
    }
    if (hasCollided) {
        if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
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
    if (target.CompareTag("fort")) {
        run->TakeDamage(damage);
        ShowCollision();
    } else if (target.CompareTag("GuardWall") && run->HasMeleeGuards()) {
        if (GameObject* guard = run->GetRandomMeleeGuard()) {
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
