#include "Scripts/Guards/AttackGuard.h"

#include <algorithm>
#include <vector>

#include "platform/core/World.h"

namespace fg {

void AttackGuard::OnFixedStep() {
    std::vector<Collider*> found;
    if (!CollectStrikeTargets(found)) {
        return;
    }
    // A strike may end an enemy; later ones must see whether their collider is still there.
    std::vector<Ref<Collider>> targets(found.begin(), found.end());
    if (ultimateLevel < 1) {
        DoDamage(targets[world().random().Range(0, static_cast<int>(targets.size()))].get());
    } else {
        const auto count =
            std::min(static_cast<std::size_t>(2 * ultimateLevel + 1), targets.size());
        for (std::size_t i = 0; i < count; ++i) {
            DoDamage(targets[i].get());
        }
    }
    InitiateAttack();
}

void AttackGuard::InitiateAttack() {
    PlayOnceThenRest("attacker_attack");
}

void AttackGuard::DoDamage(Collider* enemy) {
    if (enemy == nullptr || enemy->gameObject().destroyed() ||
        !enemy->gameObject().CompareTag("enemy")) {
        return;
    }
    DeliverHit(enemy->gameObject(), RageAdjusted(damage));
    lastAttack = Now();
}

}  // namespace fg
