/*
 * Drives a shot through messages and fixed steps. SetEnemy aims it and starts its clock; each step
 * then moves it towards the target or, once that is lost, along the launch direction, until
 * DoDamage or the lifetime ends it. Deflect leaves movement to the rigid body and reduces the step
 * to a height check.
 */
#include "Scripts/Guards/HomingProjectile.h"

#include <algorithm>
#include <numbers>

#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/core/PortableMath.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace fg {

namespace {

constexpr float kHomingSpeed = 10;         // units per second
constexpr float kStraightStepDivisor = 6;  // straight flight: direction / 6 per fixed step
constexpr float kSpinDegreesPerSecond = 180;
constexpr float kLifetime = 10;
constexpr float kDeflectForce = 280;

}  // namespace

Vec3 HomingProjectile::StepTowards(Vec3 from, Vec3 to, float maxDistance) {
    const Vec3 gap = to - from;
    const float distance = gap.Length();
    // Landing on `to` prevents overshoot and a division by zero. With a limit of 0.2, a step from
    // x 0 towards x 1 reaches 0.2, and one from 0.9 reaches 1.
    if (distance <= maxDistance || distance == 0) {
        return to;
    }
    return from + gap / distance * maxDistance;
}

HomingProjectile::HomingProjectile() {
    HandleMessage("SetDamage", &HomingProjectile::SetDamage);
    HandleMessage("SetEnemy", &HomingProjectile::SetEnemy);
    HandleMessage("SetSlow", &HomingProjectile::SetSlow);
    HandleMessage("SetBleed", &HomingProjectile::SetBleed);
    HandleMessage("DoDamage", &HomingProjectile::DoDamage);
    HandleMessage("Deflect", &HomingProjectile::Deflect);
}

void HomingProjectile::SetEnemy(GameObject* newEnemy) {
    enemy = newEnemy;
    if (newEnemy == nullptr) {
        world().Destroy(gameObject());
        return;
    }
    // Stored at launch because a lost target may no longer have a position to read.
    direction = (newEnemy->position() - gameObject().position()).Normalized();
    startTime = time().Now();
}

bool HomingProjectile::TargetLost(const ObjectRef& target) {
    if (!target) {
        return true;
    }
    // The run controller drops an enemy from its current enemies as it credits the kill.
    const GameManager* run = GameManager::control;
    // An enemy that still exists but has left the list counts as lost; without a run controller
    // the reference alone decides.
    return run != nullptr && std::none_of(run->currentEnemies.begin(), run->currentEnemies.end(),
                                          [&](const ObjectRef& e) { return e.Is(target.get()); });
}

void HomingProjectile::OnFixedStep() {
    GameObject& shot = gameObject();
    if (deflected) {
        // A deflected shot skips homing, spin and the lifetime, so only this height ends it here.
        if (shot.position().y < fieldBottom) {
            world().Destroy(shot);
        }
        return;
    }
    const float dt = time().fixedDeltaTime;
    if (TargetLost(enemy)) {
        if (shouldTrackEnemy) {
            // Negated to match the homing branch, which passes shot minus target; otherwise the
            // shot would turn round on losing its target.
            FaceAlong(direction * -1);
        }
        shot.Translate(direction / kStraightStepDivisor);
    } else {
        const Vec3 target = enemy->position();
        shot.SetPosition(StepTowards(shot.position(), target, kHomingSpeed * dt));
        if (shouldTrackEnemy) {
            FaceAlong(shot.position() - target);
        }
    }
    if (!shouldTrackEnemy) {
        shot.SetLocalRotationZ(shot.localRotationZ() + kSpinDegreesPerSecond * dt);
    }
    if (startTime > 0 && time().Now() - startTime >= kLifetime) {
        world().Destroy(shot);
    }
}

void HomingProjectile::FaceAlong(Vec3 v) {
    gameObject().SetRotationZ(portable::Atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>);
}

void HomingProjectile::DoDamage(GameObject* hitEnemy) {
    if (doneDamage || hitEnemy == nullptr) {
        return;
    }
    // Set before the messages go out, so a further DoDamage call on this shot has no effect.
    doneDamage = true;
    hitEnemy->SendMessage("TakeDamage",
                          TakeDamageArgs{damage, std::string(DamageCause::GuardDamage)});
    hitEnemy->SendMessage("AddBleed", bleed);
    hitEnemy->SendMessage("Slow", slow);
    if (GameManager::control != nullptr) {
        GameManager::control->PlayPlayerDamageAudio();
    }
    world().Destroy(gameObject());
}

void HomingProjectile::Deflect(GameObject* armor) {
    if (armor == nullptr) {
        return;
    }
    const Vec3 away = (gameObject().position() - armor->position()).Normalized();
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        // A kinematic body does not respond to forces, so the switch must precede AddForce.
        body->SetBodyType(BodyType::Dynamic);
        body->AddForce(away.xy() * kDeflectForce);
    }
    deflected = true;
}

}  // namespace fg
