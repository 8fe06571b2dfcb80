/*
 * Fires shots at random enemies and applies level-ups. Each fixed step checks the interval, asks
 * the run controller for a target, creates a shot from the template and sets it up through
 * messages. The interval restarts only after a shot, so a guard without a target tries again on
 * the next step and fires as soon as one is found.
 */
#include "Scripts/Guards/BaseRangedGuard.h"

#include "Scripts/GameManager.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

void BaseRangedGuard::OnCreated() {
    // Counts creation as an attack, so the first shot waits a full interval.
    lastAttack = Now();
}

void BaseRangedGuard::OnFirstActive() {
    BaseGuard::OnFirstActive();
    if (projectileTemplate == nullptr) {
        log::Warn("the ranged defender \"{}\" has no shot template and will not fire",
                  gameObject().name());
    }
    PlayOnceThenIdle("spawn");
}

void BaseRangedGuard::OnFixedStep() {
    if (!AttackDue(lastAttack) || projectileTemplate == nullptr) {
        return;
    }
    GameObject* target = GameManager::control ? GameManager::control->GetRandomEnemy() : nullptr;
    if (target == nullptr) {
        return;
    }
    const Vec3 at = projectileSpawner ? projectileSpawner->position() : gameObject().position();
    TraceAttack(*target);
    GameObject& shot = world().Instantiate(*projectileTemplate, at);
    shot.SendMessage("SetDamage", RageAdjusted(damage));
    // Launches the shot: its handler takes the flight direction from the current position, so the
    // shot must already be at the spawn point.
    shot.SendMessage("SetEnemy", target);
    shot.SendMessage("SetSlow", 1 - slow);
    shot.SendMessage("SetBleed", bleed);
    ApplySpecial(shot);
    lastAttack = Now();
    InitiateAttack();
}

void BaseRangedGuard::ApplySpecial(GameObject& /*projectile*/) {}

void BaseRangedGuard::InitiateAttack() {
    PlayOnceThenIdle("attack");
}

void BaseRangedGuard::LevelUp(int levels, bool withAnimation) {
    Level += levels;
    for (int i = 0; i < levels; ++i) {
        // The step is worked out afresh for each level, so levels compound: damage 10 with
        // multiplier 0.5 gains 5, then 8 (7.5 rounded), reaching 23.
        damage += static_cast<float>(DamageNextUpgradeAmount());
        attackSpeed = IntervalStep(attackSpeed, rofDelta, kMinInterval, kMaxInterval);
    }
    if (withAnimation) {
        PlayOnceThenIdle("upgrade");
    }
}

void BaseRangedGuard::UpgradeUltimate() {
    ultimateLevel += 1;
    PlayOnceThenIdle("upgrade");
}

int BaseRangedGuard::DamageNextUpgradeAmount() const {
    return DamageStep(damage, damageMultiplier);
}

}  // namespace fg
