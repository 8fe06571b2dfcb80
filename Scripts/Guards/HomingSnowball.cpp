/*
 * Steers a snowball with fewer rules than HomingProjectile, whose StepTowards it borrows. SetEnemy
 * fixes the direction and starts the clock, then each fixed step homes while the enemy reference
 * holds and flies straight afterwards. A hit or the lifetime destroys the shot.
 */
#include "Scripts/Guards/HomingSnowball.h"

#include "Scripts/Guards/GuardTuningConfig.h"
#include "Scripts/Guards/HomingProjectile.h"
#include "Scripts/Types.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace fg {

HomingSnowball::HomingSnowball() {
    HandleMessage("SetDamage", &HomingSnowball::SetDamage);
    HandleMessage("SetEnemy", &HomingSnowball::SetEnemy);
    HandleMessage("SetBleed", &HomingSnowball::SetBleed);
    HandleMessage("DoDamage", &HomingSnowball::DoDamage);
    HandleMessage("Deflect", &HomingSnowball::Deflect);
}

void HomingSnowball::SetEnemy(GameObject* newEnemy) {
    enemy = newEnemy;
    if (newEnemy == nullptr) {
        world().Destroy(gameObject());
        return;
    }
    direction = (newEnemy->position() - gameObject().position()).Normalized();
    startTime = time().Now();
}

void HomingSnowball::OnFixedStep() {
    GameObject& shot = gameObject();
    if (enemy) {
        // With a fixed step of 0.02 s the shot covers at most 10 * 0.02 = 0.2 units.
        shot.SetPosition(
            HomingProjectile::StepTowards(shot.position(), enemy->position(),
                                          GuardTuningConfig::kHomingSpeed * time().fixedDeltaTime));
    } else {
        shot.Translate(direction / GuardTuningConfig::kStraightStepDivisor);
    }
    // A startTime of 0 marks a shot that has no target yet, which does not expire.
    if (startTime > 0 && time().Now() - startTime >= GuardTuningConfig::kHomingLifetime) {
        world().Destroy(shot);
    }
}

void HomingSnowball::DoDamage(GameObject* hitEnemy) {
    if (doneDamage || hitEnemy == nullptr) {
        return;
    }
    // Blocks a second hit from a later DoDamage call.
    doneDamage = true;
    hitEnemy->SendMessage("TakeDamage",
                          TakeDamageArgs{damage, std::string(DamageCause::GuardDamage)});
    hitEnemy->SendMessage("AddBleed", bleed);
    world().Destroy(gameObject());
}

void HomingSnowball::Deflect(GameObject* armor) {
    if (armor == nullptr) {
        return;
    }
    const Vec3 away = (gameObject().position() - armor->position()).Normalized();
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        // No flag is set, so the next fixed step goes on homing or flying straight.
        body->AddForce(away.xy() * GuardTuningConfig::kHomingSnowballDeflectForce);
    }
}

}  // namespace fg
