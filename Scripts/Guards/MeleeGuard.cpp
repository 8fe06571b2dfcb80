/*
 * Holds what the wall's melee defenders share: taking hits, levelling, going down and standing up
 * again. Incoming damage passes defence, then shield or health, and each hit redraws the bar.
 * Striking is left to derived classes, which ask CollectStrikeTargets for what is in reach.
 */
#include "Scripts/Guards/MeleeGuard.h"

#include <algorithm>

#include "Scripts/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Numeric.h"

namespace fg {

namespace {

void SetFill(const ObjectRef& picture, float amount) {
    // Clamped because health can fall below zero and a shield can exceed maxHealth.
    if (picture) {
        Vec3 scale = picture->localScale();
        picture->SetLocalScale({std::clamp(amount, 0.0f, 1.0f), scale.y, scale.z});
    }
}

}  // namespace

MeleeGuard::MeleeGuard() {
    HandleMessage("TakeDamage", &MeleeGuard::TakeDamage);
}

void MeleeGuard::OnCreated() {
    if (GameManager::control != nullptr) {
        guardWall = GameManager::control->guardWall;
    }
    lastAttack = Now();
    currentHealth = maxHealth;
}

void MeleeGuard::OnFirstActive() {
    BaseGuard::OnFirstActive();
    PlayOnceThenRest("spawn");
}

void MeleeGuard::TakeDamage(float damage) {
    if (healthBar) {
        healthBar->SetActive(true);
    }
    // With defence 3, a blow of 10 costs 7; a blow of 2 would come to -1 and costs 1 instead, so
    // defence never cancels a hit.
    float d = damage - static_cast<float>(defence);
    if (d <= 0) {
        d = 1;
    }
    const int lost = RoundToInt(d);
    // A shield takes the whole hit, even one larger than itself: shield 3 against a loss of 10
    // ends at 0 with health untouched.
    if (shield > 0) {
        shield = std::max(shield - lost, 0);
    } else {
        currentHealth -= lost;
    }
    UpdateHealthBar();
    // The activeSelf test keeps further hits on a downed guard from tracing "down" again.
    if (currentHealth <= 0 && gameObject().activeSelf()) {
        Trace(world(), "down", {{"target", gameObject().id()}});
        gameObject().SetActive(false);
    }
}

void MeleeGuard::UpdateHealthBar() {
    const auto full = static_cast<float>(maxHealth);
    SetFill(healthForeground, static_cast<float>(currentHealth) / full);
    SetFill(shieldForeground, static_cast<float>(shield) / full);
}

void MeleeGuard::LevelUp(int levels, bool withAnimation) {
    Level += levels;
    defence += levels;
    for (int i = 0; i < levels; ++i) {
        damage += static_cast<float>(DamageNextUpgradeAmount());
        attackSpeed = IntervalStep(attackSpeed, rofDelta, kMinInterval, kMaxInterval);
    }
    const float growth = portable::Pow(healthMultipler, levels);
    const int newMax = RoundToInt(static_cast<float>(maxHealth) * growth);
    // Current health gains the same amount as the maximum, so damage already taken remains: two
    // levels at 1.05 turn 40 of 100 into 50 of 110.
    currentHealth += newMax - maxHealth;
    maxHealth = newMax;
    if (withAnimation) {
        PlayOnceThenRest("upgrade");
    }
}

void MeleeGuard::UpgradeUltimate() {
    ultimateLevel += 1;
    PlayOnceThenRest("upgrade");
}

int MeleeGuard::DamageNextUpgradeAmount() const {
    return DamageStep(damage, damageMultiplier);
}

void MeleeGuard::ResetAfterWave() {
    gameObject().SetActive(true);
    // Only health is refilled; a spent shield stays spent.
    currentHealth = maxHealth;
    PlayOnceThenRest("spawn");
    UpdateHealthBar();
    if (healthBar) {
        healthBar->SetActive(false);
    }
    Trace(world(), "reset", {{"target", gameObject().id()}});
}

bool MeleeGuard::CollectStrikeTargets(std::vector<Collider*>& found) const {
    constexpr int kMaxOverlaps = 10;
    // Cleared before the early return, so a caller's reused vector never keeps old targets.
    // lastAttack is not touched here; the striking code must set it.
    found.clear();
    if (!AttackDue(lastAttack) || !guardWall) {
        return false;
    }
    guardWall->Overlap(found, kMaxOverlaps);
    return !found.empty();
}

}  // namespace fg
