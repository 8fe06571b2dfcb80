/*
 * Ends both a walker's attack and its death in the same delayed blast: each starts BlastSequence,
 * which waits out the fuse, switches on the child and hands it the damage.
 */
#include "Scripts/Enemies/FrogBomber.h"

#include "platform/anim/SkeletonAnimation.h"

namespace fg {

namespace {

constexpr float kSpeed = 0.05f;
constexpr float kFuseSeconds = 1.5f;

}  // namespace

void FrogBomber::SetEnemyProperties() {
    speed = kSpeed;
}

void FrogBomber::InitiateAttack() {
    // Remove destroys the bomber at once, so the attack animation has to outlast the 1.5 second
    // fuse for the blast to go off.
    PlayAnimation("attack", false, [this] { Remove(); });
    StartCoroutine(BlastSequence());
}

void FrogBomber::InitiateDeath() {
    BaseMeleeEnemy::InitiateDeath();
    StartCoroutine(BlastSequence());
}

Task FrogBomber::BlastSequence() {
    // The bomb's flashing reads better without the bleed and slow tints.
    if (skeletonAnimation != nullptr) {
        skeletonAnimation->skeleton().SetTint(Color::White());
    }
    co_await WaitSeconds{kFuseSeconds};
    if (GameObject* blast = explosion.get()) {
        blast->SetActive(true);
        blast->SendMessage("SetDamage", damage);
    }
}

}  // namespace fg
