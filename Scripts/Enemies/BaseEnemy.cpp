/*
 * Carries an enemy from creation to removal. OnCreated ties it to the current run and scales its
 * health, and OnFirstActive connects animation, sound and the interface's events. In this class
 * health falls only in TakeDamage, which both struck blows and OnFrame's bleed ticks go through;
 * it leads to a stun or, once per enemy, to the kill credit and death. The animations' completion
 * handlers finish both paths, by ending the stun or destroying the object.
 */
#include "Scripts/Enemies/BaseEnemy.h"

#include <algorithm>
#include <climits>

#include "Scripts/AudioController.h"
#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/Enemies/InterfaceEvents.h"
#include "Scripts/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"
#include "platform/util/Numeric.h"

namespace fg {

namespace {

// Damage doubles every few seconds on an enemy left alive; an int must not overflow.
int Doubled(int value) {
    // Compares with half the range before multiplying, so the product itself cannot overflow:
    // 1073741823 still doubles to 2147483646, and one more gives INT_MAX.
    return value > INT_MAX / 2 ? INT_MAX : (value < INT_MIN / 2 ? INT_MIN : 2 * value);
}

int SaturatingAdd(int a, int b) {
    // Two ints cannot overflow a long long, so the true sum exists before it is clamped.
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

BaseEnemy::BaseEnemy() {
    HandleMessage("TakeDamage", &BaseEnemy::TakeDamage);
    HandleMessage("AddBleed", &BaseEnemy::AddBleed);
    HandleMessage("Slow", &BaseEnemy::Slow);
    HandleMessage("PushBack", &BaseEnemy::PushBack);
}

void BaseEnemy::OnCreated() {
    run = GameManager::control;
    if (run == nullptr) {
        log::Warn("enemy '{}' was created without a run controller; it stays put",
                  gameObject().name());
        // Returning here leaves currentHealth at 0, so the enemy also counts as not alive and
        // ignores contacts.
        SetEnabled(false);
        return;
    }
    // The maximum itself is scaled, not just the current health, so that the health bar's ratio
    // starts at 1: with a factor of 1.5, 100 becomes 150 of 150.
    maxHealth = maxHealth * run->waves.enemyBaseIncrease;
    currentHealth = maxHealth;
    fortLocation = run->fortLocation;
    lastBleedTime = Now();
    enrageTime = Now() + EnemyTuningConfig::kFirstEnrageAfter;
}

void BaseEnemy::OnFirstActive() {
    // Runs before the animation, sound and collider are looked up, so an override cannot rely on
    // those pointers yet.
    SetEnemyProperties();

    skeletonAnimation = gameObject().GetComponent<SkeletonAnimation>();
    if (skeletonAnimation == nullptr) {
        log::Warn("enemy '{}' has no skeletal animation; it shows nothing", gameObject().name());
    } else {
        PlayAnimation("walk", true);
        // A smaller y gives a higher order, so enemies lower on the screen are drawn in front. It
        // is worked out once, from the position at this moment.
        skeletonAnimation->sortingOrder =
            EnemyTuningConfig::kDrawOrderBase -
            RoundToInt(gameObject().position().y * EnemyTuningConfig::kDrawOrderPerUnit);
    }

    audioSource = gameObject().GetComponent<AudioSource>();
    audioController = AudioController::Find(world());
    if (audioController != nullptr) {
        audioController->UpdateSFXEvent.Subscribe(*this, [this] { UpdateSFX(); });
    }
    // The event reports only later changes, so the present volume has to be fetched once by hand.
    UpdateSFX();

    uiManager = ListenToInterface(
        *this, [this] { TurnOffSteps(); }, [this] { OnResume(); });

    body = gameObject().GetComponent<Collider>();
    // The walking sound starts with the enemy and loops until something stops it.
    TurnOnSteps();
}

void BaseEnemy::OnFrame() {
    if (RunPaused() || currentHealth <= 0) {
        return;
    }
    float now = Now();
    if (now >= enrageTime) {
        enraged = true;
        // Advances from the planned time rather than from now, so late frames do not shift the
        // schedule. Each due time doubles the damage again: 5 becomes 10, 20, then 40.
        enrageTime += EnemyTuningConfig::kEnrageEvery;
        damage = Doubled(damage);
    }
    // The tick clock runs from creation whether or not the enemy bleeds.
    if (now - lastBleedTime >= bleedRof) {
        // Since the clock does not wait for a bleed, a fresh one may first hurt at once or up to
        // bleedRof seconds later.
        lastBleedTime = now;
        if (bleed > 0) {
            // A tick is a full blow: it stuns a survivor and can kill.
            TakeDamage({static_cast<float>(bleed), std::string(DamageCause::PoisonDamage)});
        }
    }
}

void BaseEnemy::OnTriggerEnter(Collider& other) {
    if (currentHealth <= 0) {
        return;
    }
    GameObject& otherObject = other.gameObject();
    if (gameObject().CompareTag("enemy") && otherObject.CompareTag("projectile")) {
        // The enemy only reports the contact; the projectile decides whether it still strikes and
        // answers with TakeDamage.
        otherObject.SendMessage("DoDamage", &gameObject());
    }
    if (otherObject.CompareTag("fort")) {
        // Nothing in this class clears this again, so CanMove stays false from here on.
        hitFortWall = true;
    }
}

bool BaseEnemy::stoppedAtGuardWall() const {
    // Asked anew on each call, so enemies held at the wall are free to walk once no melee guard is
    // left.
    if (run == nullptr || !run->roster.HasMeleeGuards()) {
        return false;
    }
    Collider* wall = run->guardWall.get();
    return body != nullptr && wall != nullptr && body->IsTouching(*wall);
}

bool BaseEnemy::CanMove() {
    return !stoppedAtGuardWall() && !hitFortWall;
}

void BaseEnemy::TakeDamage(TakeDamageArgs args) {
    // After the fort's fall a blow lands on nothing: no kill, reroll token or explosion counts.
    if (run == nullptr || run->isGameOver()) {
        return;
    }
    // Only health the blow really took counts: a blow on an enemy already at or below zero (a
    // knockout leaves it near -999999) would otherwise subtract from the run's damage dealt.
    run->gameObject().SendMessage("DealDamage",
                                  std::max(0.0f, std::min(args.damage, currentHealth)));
    Trace(world(), "hit",
          {{"target", gameObject().id()}, {"damage", args.damage}, {"cause", args.causeOfDamage}});
    currentHealth -= args.damage;
    if (SpriteRenderer* fill = healthForeground.get()) {
        GameObject& fillObject = fill->gameObject();
        Vec3 scale = fillObject.localScale();
        // The clamp matters because health may fall far below zero, and a negative scale would
        // mirror the bar.
        fillObject.SetLocalScale({Clamp01(currentHealth / maxHealth), scale.y, scale.z});
    }

    if (currentHealth > 0) {
        if (GameObject* bar = healthBar.get()) {
            bar->SetActive(true);
        }
        InitiateStun();
        return;
    }
    // A blow on an enemy already credited still lands but counts no second kill.
    if (alreadyKilled) {
        return;
    }
    std::string cause = CauseOfDeath(args.causeOfDamage);
    run->KillEnemy(gameObject(), cause);
    alreadyKilled = true;
    TurnOffSteps();
    InitiateDeath();
}

// "Enraged" beats everything, then the slow keys win over the poison keys; poison ticks and
// blasts keep their own key.
std::string BaseEnemy::CauseOfDeath(std::string_view hitCause) const {
    std::string_view cause = enraged ? DamageCause::Enraged : hitCause;
    if (speedPercentage < 1) {
        if (cause == DamageCause::ChampionDamage) {
            cause = DamageCause::ChampionWithSlowApplied;
        } else if (cause == DamageCause::GuardDamage) {
            cause = DamageCause::GuardWithSlowApplied;
        }
    }
    // On an enemy both slowed and bleeding, ChampionDamage has already become
    // ChampionWithSlowApplied above. Neither test here matches that key, which is how slow wins;
    // swapping the two blocks would reverse it.
    if (bleed > 0) {
        if (cause == DamageCause::ChampionDamage) {
            cause = DamageCause::ChampionWithPoisonApplied;
        } else if (cause == DamageCause::GuardDamage) {
            cause = DamageCause::GuardWithPoisonApplied;
        }
    }
    return std::string(cause);
}

void BaseEnemy::InitiateStun() {
    isStunned = true;
    // A new hit replaces a running "attacked" animation, whose handler then does not run, so the
    // stun lasts until the latest one has played out.
    PlayAnimation("attacked", false, [this] { OnAnimationStunnedComplete(); });
    TurnOffSteps();
}

void BaseEnemy::OnAnimationStunnedComplete() {
    if (!alreadyKilled && CanMove()) {
        PlayAnimation("walk", true);
    }
    isStunned = false;
    if (currentHealth > 0) {
        TurnOnSteps();
    } else {
        // PushBack does not ask whether the enemy lives. A push during "down" replaces that
        // animation and its handler, so the dead enemy is removed here instead.
        world().Destroy(gameObject());
    }
}

void BaseEnemy::InitiateDeath() {
    if (GameObject* poison = poisonExplosion.get()) {
        poison->SetActive(true);
        // The blasts inherit this enemy's own totals: the summed bleed here and the remaining
        // share of its speed below.
        poison->SendMessage("SetDamage", bleed);
    }
    if (GameObject* freeze = freezeExplosion.get()) {
        freeze->SetActive(true);
        freeze->SendMessage("SetSlow", speedPercentage);
    }
    DropRerollToken();
    if (GameObject* bar = healthBar.get()) {
        bar->SetActive(false);
    }
    PlayAnimation("down", false, [this] { OnAnimationDeathComplete(); });
}

void BaseEnemy::DropRerollToken() {
    // The divisor is the size of the current wave.
    float chance = EnemyTuningConfig::kTokensPerWave /
                   static_cast<float>(run->WaveNumber + run->waves.AdditionalEnemiesPerWave) *
                   static_cast<float>(run->RerollDropLevel);
    if (world().random().Value() > chance) {
        return;
    }
    if (GameObject* token = CollectCoin.get()) {
        token->SetActive(true);
    }
    // Credited even if the enemy has no token object to show.
    run->Rerolls += 1;
    Trace(world(), "token", {{"target", gameObject().id()}});
}

void BaseEnemy::OnAnimationDeathComplete() {
    world().Destroy(gameObject());
}

void BaseEnemy::InitiateAttack() {
    PlayAnimation("attack", false);
}

void BaseEnemy::Remove() {
    if (run != nullptr) {
        // Must come before the destruction, while the pointer handed over still refers to a living
        // object.
        run->gameObject().SendMessage("RemoveEnemy", &gameObject());
    }
    world().DestroyImmediate(gameObject());
}

void BaseEnemy::PushBack() {
    // Enemies come from smaller x, so this moves them back the way they came.
    MoveX(-EnemyTuningConfig::kPushBackDistance);
    InitiateStun();
}

void BaseEnemy::AddBleed(int amount) {
    // Snowballs send this on every strike, with 0 while the hero has no poison perk; such hits
    // must not tint the enemy. Real amounts add up: two hits of 6 make each tick 12.
    if (amount > 0 && skeletonAnimation != nullptr) {
        skeletonAnimation->skeleton().SetTint(EnemyTuningConfig::kBleedTint);
    }
    bleed = SaturatingAdd(bleed, amount);
}

void BaseEnemy::Slow(float slowAmount) {
    if (slowAmount != 1 && skeletonAnimation != nullptr) {
        skeletonAnimation->skeleton().SetTint(EnemyTuningConfig::kSlowTint);
    }
    // Slows compound: two of 0.85 leave 0.7225 of the speed. speedPercentage holds that product
    // separately, because CauseOfDeath needs to know of a slow whatever the kind's base speed is.
    speed *= slowAmount;
    speedPercentage *= slowAmount;
}

void BaseEnemy::TurnOffSteps() {
    if (audioSource != nullptr) {
        audioSource->Stop();
    }
}

void BaseEnemy::TurnOnSteps() {
    if (audioSource != nullptr && audioController != nullptr) {
        audioController->PlaySFX(*audioSource, 1);
    }
}

void BaseEnemy::OnResume() {
    // A stunned enemy stays silent on resuming, because the end of the stun starts its steps
    // again.
    if (!isStunned) {
        TurnOnSteps();
    }
}

void BaseEnemy::UpdateSFX() {
    if (audioSource != nullptr && audioController != nullptr) {
        audioSource->SetVolume(audioController->SFXVolume);
    }
}

void BaseEnemy::PlayAnimation(std::string_view name, bool loop, std::function<void()> onComplete) {
    if (skeletonAnimation != nullptr) {
        skeletonAnimation->state().SetAnimation(name, loop, std::move(onComplete));
    }
}

void BaseEnemy::ResumeWalk() {
    // The name check makes repeated calls harmless: without it each call would restart the walk
    // cycle and its sound.
    if (skeletonAnimation != nullptr &&
        skeletonAnimation->state().currentAnimationName() != "walk") {
        PlayAnimation("walk", true);
        TurnOnSteps();
    }
}

void BaseEnemy::MoveX(float dx) {
    Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x + dx, p.y, p.z});
}

bool BaseEnemy::RunPaused() const {
    // A missing run counts as paused, so callers need no null check of their own before standing
    // still.
    return run == nullptr || run->paused;
}

float BaseEnemy::Now() const {
    return time().Now();
}

}  // namespace fg
