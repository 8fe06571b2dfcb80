/*
 * Each fixed step checks whether the attack interval has passed and, if so, drops an instance of
 * the lightning template on a random enemy. Without the special the hit goes straight to that
 * enemy; with it, the instance's "Explosion" child carries the damage instead. Levelling changes
 * the damage and interval that later strikes read.
 */
#include "Scripts/Guards/LightningMage.h"

#include "Scripts/GameManager.h"
#include "Scripts/Guards/GuardTuningConfig.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"
#include "platform/util/Numeric.h"

namespace fg {

void LightningMage::OnCreated() {
    lastAttack = Now();
}

void LightningMage::OnFirstActive() {
    BaseGuard::OnFirstActive();
    if (lightning == nullptr) {
        log::Warn("the mage \"{}\" has no lightning template and will not strike",
                  gameObject().name());
    }
    PlayOnceThenIdle("spawn");
}

void LightningMage::OnFixedStep() {
    if (!AttackDue(lastAttack) || lightning == nullptr) {
        return;
    }
    GameManager* run = GameManager::control;
    GameObject* target = run ? run->GetRandomEnemy() : nullptr;
    // With no enemy, lastAttack stays as it was, so the next fixed step tries again instead of
    // waiting out another interval.
    if (target == nullptr) {
        return;
    }
    TraceAttack(*target);
    GameObject& strike = world().Instantiate(*lightning, target->position());
    strike.SetRotationZ(strike.rotationZ() + GuardTuningConfig::kLightningStrikeTurnDegrees);
    const float d = RageAdjusted(damage);
    if (specialUnlocked) {
        if (GameObject* blast = strike.FindChild("Explosion")) {
            // The damage goes in before the blast is switched on, so it is never active with
            // another amount.
            blast->SendMessage("SetDamage", RoundToInt(d));
            blast->SetActive(true);
        } else if (!reportedMissingBlast_) {
            reportedMissingBlast_ = true;
            log::Warn(
                "the lightning strike has no \"Explosion\" child; the mage's special hurts no one");
        }
    } else {
        run->PlayPlayerDamageAudio();
        DeliverHit(*target, d);
    }
    lastAttack = Now();
    PlayOnceThenIdle("mage_attack");
}

void LightningMage::LevelUp(int levels, bool withAnimation) {
    Level += levels;
    // One level at a time, because each gain is computed from the damage the previous one left.
    for (int i = 0; i < levels; ++i) {
        damage += static_cast<float>(DamageNextUpgradeAmount());
        attackSpeed = IntervalStep(attackSpeed, rofDelta, kMinInterval, kMaxInterval);
    }
    if (withAnimation) {
        PlayOnceThenIdle("upgrade");
    }
}

void LightningMage::UnlockSpecial() {
    specialUnlocked = true;
    PlayOnceThenIdle("upgrade");
}

int LightningMage::DamageNextUpgradeAmount() const {
    return DamageStep(damage, damageMultiplier);
}

}  // namespace fg
