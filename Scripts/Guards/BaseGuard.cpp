/*
 * Carries out what all guards share: a timed buff run as a coroutine, level-up arithmetic, hits
 * sent to enemies as messages, and animation calls that do nothing without a usable skeleton. The
 * buff flags link these parts, since StartBuff sets them and the animation callback reads them to
 * choose what plays next.
 */
#include "Scripts/Guards/BaseGuard.h"

#include <algorithm>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/GuardTuningConfig.h"
#include "Scripts/Types.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Numeric.h"

namespace fg {

bool BaseGuard::Buff(float lengthOfBuff, bool clericUltimate) {
    // Refusing here also protects the running coroutine, which reads ultimateBuffed again at its
    // end to decide what to take back.
    if (currentlyBuffed) {
        return false;
    }
    ultimateBuffed = clericUltimate;
    buffLength = lengthOfBuff;
    StartCoroutine(StartBuff());
    return true;
}

// Runs on while the guard is downed, so a buff always ends after its length.
Task BaseGuard::StartBuff() {
    currentlyBuffed = true;
    attackSpeed *= GuardTuningConfig::kBuffIntervalFactor;
    PlayOnceThenRest("upgrade");
    if (ultimateBuffed) {
        bleed += GuardTuningConfig::kUltimateBuffBleed;
        slow += GuardTuningConfig::kUltimateBuffSlow;
    }
    if (buffVisualObject) {
        buffVisualObject->SetActive(true);
    }
    co_await WaitSeconds{buffLength};
    currentlyBuffed = false;
    // Dividing, instead of restoring a saved value, keeps any change made to the interval during
    // the buff.
    attackSpeed /= GuardTuningConfig::kBuffIntervalFactor;
    if (buffVisualObject) {
        buffVisualObject->SetActive(false);
    }
    if (ultimateBuffed) {
        bleed -= GuardTuningConfig::kUltimateBuffBleed;
        slow -= GuardTuningConfig::kUltimateBuffSlow;
    }
}

void BaseGuard::OnAnimationComplete() {
    // PlayOnceThenRest calls back here, so "upgrade" repeats until a pass ends after the flag is
    // cleared.
    if (currentlyBuffed) {
        PlayOnceThenRest("upgrade");
    } else {
        PlayIdle();
    }
}

int BaseGuard::DamageStep(float damage, float multiplier) {
    // A product that rounds to 0, such as 1 x 0.2, still gives 1.
    return std::max(RoundToInt(damage * multiplier), 1);
}

float BaseGuard::IntervalStep(float interval, float delta, float lower, float upper) {
    // With interval 1, delta 0.3 and lower 0.8, the result is 0.8. Needs lower <= upper, as
    // std::clamp requires.
    return std::clamp(interval - delta, lower, upper);
}

float BaseGuard::RageAdjusted(float damage) {
    const GameManager* run = GameManager::control;
    if (run == nullptr || !run->rageUnlocked) {
        return damage;
    }
    // Adds nothing at full health and doubles the damage at zero.
    return damage + damage * (1 - run->FortHealth / run->MaxFortHealth);
}

void BaseGuard::OnFirstActive() {
    skeletonAnimation_ = gameObject().GetComponent<SkeletonAnimation>();
}

float BaseGuard::Now() const {
    return time().Now();
}

bool BaseGuard::Paused() {
    return GameManager::control != nullptr && GameManager::control->paused;
}

void BaseGuard::TraceAttack(const GameObject& target) const {
    Trace(world(), "guard_attack", {{"by", gameObject().id()}, {"target", target.id()}});
}

void BaseGuard::DeliverHit(GameObject& enemy, float damage) const {
    enemy.SendMessage("TakeDamage", TakeDamageArgs{damage, std::string(DamageCause::GuardDamage)});
    enemy.SendMessage("AddBleed", bleed);
    // A slow of 0.25 sends 0.75; a slow of 0 sends 1.
    enemy.SendMessage("Slow", 1 - slow);
}

bool BaseGuard::CanAnimate() const {
    // A skeleton that failed to load has no animations and was reported when it was loaded.
    return skeletonAnimation_ != nullptr && !skeletonAnimation_->data().animations().empty();
}

void BaseGuard::PlayOnce(std::string_view animation, std::function<void()> onComplete) {
    if (CanAnimate()) {
        skeletonAnimation_->state().SetAnimation(animation, false, std::move(onComplete));
    }
}

void BaseGuard::PlayLoop(std::string_view animation) {
    if (CanAnimate()) {
        skeletonAnimation_->state().SetAnimation(animation, true);
    }
}

}  // namespace fg
