#include "Scripts/Guards/AttackGuard.h"

#include <algorithm>
#include <vector>

#include "platform/core/World.h"

namespace fg {

namespace {

// The wall reports every collider on it; only enemies are struck.
bool IsEnemy(const Collider* collider) {
    return collider != nullptr && !collider->gameObject().destroyed() &&
           collider->gameObject().CompareTag("enemy");
}

}  // namespace

void AttackGuard::OnFixedStep() {
    std::vector<Collider*> found;
    if (!CollectStrikeTargets(found)) {
        return;
    }
    // A strike may end an enemy; later ones must see whether their collider is still there.
    std::vector<Ref<Collider>> targets(found.begin(), found.end());
    if (ultimateLevel < 1) {
        Strike({targets[world().random().Range(0, static_cast<int>(targets.size()))]});
    } else {
        targets.resize(std::min(static_cast<std::size_t>(2 * ultimateLevel + 1), targets.size()));
        Strike(targets);
    }
    InitiateAttack();
}

void AttackGuard::Strike(const std::vector<Ref<Collider>>& targets) {
    auto first = std::find_if(targets.begin(), targets.end(),
                              [](const Ref<Collider>& t) { return IsEnemy(t.get()); });
    if (first != targets.end()) {
        TraceAttack(first->get()->gameObject());
    }
    for (const Ref<Collider>& target : targets) {
        DoDamage(target.get());
    }
}

void AttackGuard::InitiateAttack() {
    PlayOnceThenRest("attacker_attack");
}

void AttackGuard::DoDamage(Collider* enemy) {
    if (!IsEnemy(enemy)) {
        return;
    }
    DeliverHit(enemy->gameObject(), RageAdjusted(damage));
    lastAttack = Now();
}

}  // namespace fg
