/*
 * Gives a ranged enemy its slow walk, its dizzy stun and a delayed throw: the attack animation
 * starts at once and the rock follows 0.75 seconds later.
 */
#include "Scripts/Enemies/Imposter.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "platform/core/World.h"

namespace fg {

void Imposter::SetEnemyProperties() {
    // The ranged set-up runs first, so the speed drawn here has the last word.
    BaseRangedEnemy::SetEnemyProperties();
    speed = world().random().Range(EnemyTuningConfig::kImposterMinSpeed,
                                   EnemyTuningConfig::kImposterMaxSpeed);
}

void Imposter::InitiateStun() {
    isStunned = true;
    PlayAnimation("stunned", false, [this] { OnAnimationStunnedComplete(); });
    TurnOffSteps();
}

void Imposter::InitiateAttack() {
    PlayAnimation("attack", false);
    StartCoroutine(ThrowAfterDelay());
}

Task Imposter::ThrowAfterDelay() {
    co_await WaitSeconds{EnemyTuningConfig::kImposterReleaseDelay};
    Throw();
}

}  // namespace fg
