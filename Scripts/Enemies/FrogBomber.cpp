/*
 * Makes both the frog's attack and its death light the same fuse, which ends by switching on the
 * blast child. After an attack the frog is removed when its animation ends.
 */
#include "Scripts/Enemies/FrogBomber.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "platform/anim/SkeletonAnimation.h"

namespace fg {

void FrogBomber::SetEnemyProperties() {
    speed = EnemyTuningConfig::kFrogBomberSpeed;
}

void FrogBomber::InitiateAttack() {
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
    co_await WaitSeconds{EnemyTuningConfig::kFrogBomberFuseSeconds};
    if (GameObject* blast = explosion.get()) {
        blast->SetActive(true);
        // The damage is read when the fuse ends, so a change made while it burns still counts.
        blast->SendMessage("SetDamage", damage);
    }
}

}  // namespace fg
