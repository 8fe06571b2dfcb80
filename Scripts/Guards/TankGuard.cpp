/*
 * Draws one collider from those at the wall and strikes it if it is an enemy not yet destroyed.
 */
#include "Scripts/Guards/TankGuard.h"

#include <vector>

#include "platform/core/World.h"

namespace fg {

void TankGuard::OnFixedStep() {
    std::vector<Collider*> found;
    if (!CollectStrikeTargets(found)) {
        return;
    }
    // Range excludes its upper bound, and found is not empty here, so the index is valid.
    Collider* drawn = found[world().random().Range(0, static_cast<int>(found.size()))];
    GameObject& enemy = drawn->gameObject();
    if (enemy.destroyed() || !enemy.CompareTag("enemy")) {
        // lastAttack is unchanged, so the next step draws again.
        return;
    }
    TraceAttack(enemy);
    if (ultimateLevel > 0) {
        enemy.SendMessage("PushBack");
    }
    DeliverHit(enemy, RageAdjusted(damage));
    InitiateAttack();
    lastAttack = Now();
}

void TankGuard::InitiateAttack() {
    PlayOnce("attack", [this] { OnAnimationAttackComplete(); });
}

void TankGuard::OnAnimationAttackComplete() {
    PlayIdle();
}

}  // namespace fg
