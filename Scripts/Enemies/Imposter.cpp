/*
 * Adapts the thrower by drawing a walking speed, delaying the throw within the attack animation
 * and answering a hit with its own stunned pose.
 */
#include "Scripts/Enemies/Imposter.h"

#include "platform/core/World.h"

namespace fg {

namespace {

constexpr float kMinSpeed = 0.025f;
constexpr float kMaxSpeed = 0.05f;
// The arm is forward at this point of "attack".
constexpr float kReleaseDelay = 0.75f;

}  // namespace

void Imposter::SetEnemyProperties() {
    // Draws the throwing range; left out, range would stay 0 and the imposter would walk right up
    // to the fort.
    BaseRangedEnemy::SetEnemyProperties();
    speed = world().random().Range(kMinSpeed, kMaxSpeed);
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
    co_await WaitSeconds{kReleaseDelay};
    Throw();
}

}  // namespace fg
