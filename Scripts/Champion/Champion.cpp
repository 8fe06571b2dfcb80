/*
 * Each frame a held pointer becomes at most one volley: OnFrame checks pause and cooldown,
 * InitiateAttack gives sound and animation, and ThrowProjectile spawns one snowball or, with the
 * scattershot, three. The upgrade methods change fields that the next throw reads, so snowballs
 * already in flight keep what they were given. Animation names join a base word and ProgressLevel,
 * as in "idle1", and a one-shot falls back to idle through its completion handler.
 */
#include "Scripts/Champion/Champion.h"

#include <algorithm>

#include "Scripts/AudioController.h"
#include "Scripts/Champion/ChampionTuningConfig.h"
#include "Scripts/GameManager.h"
#include "Scripts/HeroCodes.h"
#include "Scripts/Misc/Projectile.h"
#include "Scripts/Utils.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr const char* kCharacterKey = "FG_Character";

}  // namespace

void Champion::OnFirstActive() {
    skeletonAnimation_ = gameObject().GetComponent<SkeletonAnimation>();
    if (skeletonAnimation_) {
        skeletonAnimation_->state().SetAnimation("idle" + ProgressLevel, true);
        PreferenceStore* prefs = world().services().prefs;
        std::string hero = prefs ? prefs->GetString(kCharacterKey, HeroCodes::kBase)
                                 : std::string(HeroCodes::kBase);
        // Asked first so that a stale choice is reported once, in the player's terms.
        if (!skeletonAnimation_->skeleton().data().FindSkin(hero)) {
            log::Warn("the chosen hero \"{}\" has no look; showing \"{}\"", hero, HeroCodes::kBase);
            hero = HeroCodes::kBase;
        }
        skeletonAnimation_->skeleton().SetSkin(hero);
    }
    audioSource_ = gameObject().GetComponent<AudioSource>();
}

void Champion::OnFrame() {
    const Input& input = world().input();
    // Widgets under the pointer do not count: a press held on a button throws as well.
    if (Paused() || !input.pointerHeld) {
        return;
    }
    float now = time().Now();
    // The rate is the number of seconds between volleys, so a smaller value throws faster.
    if (now - lastAttackTime < rateOfFire) {
        return;
    }
    Camera* camera = world().mainCamera();
    if (camera == nullptr) {
        return;
    }
    InitiateAttack();
    // One draw serves the whole volley: either all its snowballs knock out or none does.
    bool knockout = world().random().Value() < instantKnockoutChance;
    Vec2 pointer = input.pointerPosition;
    ThrowProjectile(camera->ScreenToWorld(pointer), knockout, false);
    if (scattershotUnlocked) {
        ThrowProjectile(
            camera->ScreenToWorld({pointer.x - ChampionTuningConfig::kScatterPixels, pointer.y}),
            knockout, true);
        ThrowProjectile(
            camera->ScreenToWorld({pointer.x + ChampionTuningConfig::kScatterPixels, pointer.y}),
            knockout, true);
    }
    // Set only once a volley is due and a camera exists; a frame that returns early leaves the
    // cooldown as it was.
    lastAttackTime = now;
}

bool Champion::Paused() const {
    return GameManager::control != nullptr && GameManager::control->paused;
}

void Champion::InitiateAttack() {
    if (audioSource_) {
        if (auto* audio = AudioController::Find(world())) {
            audio->PlaySFX(*audioSource_, 1);
        }
    }
    PlayOnce("attack");
}

void Champion::OnAnimationComplete() {
    if (skeletonAnimation_) {
        skeletonAnimation_->state().SetAnimation("idle" + ProgressLevel, true);
    }
}

void Champion::PlayOnce(const char* animation) {
    if (skeletonAnimation_) {
        skeletonAnimation_->state().SetAnimation(animation + ProgressLevel, false,
                                                 [this] { OnAnimationComplete(); });
    }
}

void Champion::ThrowProjectile(Vec3 target, bool instaKO, bool extraCandy) {
    if (snowball == nullptr) {
        log::Warn("the hero has no snowball template; nothing thrown");
        return;
    }
    GameObject& ball = world().Instantiate(*snowball, {});
    int d = damage;
    if (GameManager::control && GameManager::control->rageUnlocked) {
        // A multiplier of 1 adds nothing and a lower one adds more: damage 40 at 0.75 gains 10 and
        // becomes 50. The side share below is taken from that sum, so a side snowball then carries
        // 25.
        d += Utils::RoundProduct(1 - GameManager::control->RageMultiplier(),
                                 static_cast<float>(damage));
    }
    if (extraCandy) {
        d = Utils::RoundProduct(static_cast<float>(d), ChampionTuningConfig::kSideSnowballShare);
    }
    if (auto* projectile = ball.GetComponent<Projectile>()) {
        projectile->damage = instaKO ? kKnockoutDamage : static_cast<float>(d);
    }
    // The position must be set before LaunchInDirection, because the snowball takes its current
    // position as the start of its arc. Bleed and slow also go ahead of the launch, so it flies
    // fully loaded.
    ball.SetPosition(snowballSpawner ? snowballSpawner->position() : gameObject().position());
    ball.SendMessage("SetPoison", BleedPerHit());
    ball.SendMessage("SetSlow", SlowAmount());
    ball.SendMessage("LaunchInDirection", target);
    if (GameManager::control) {
        // Counts snowballs, not volleys: a scattershot volley adds three.
        GameManager::control->CountThrow();
    }
    Trace(world(), "throw",
          {{"x", target.x}, {"y", target.y}, {"knockout", instaKO}, {"extra", extraCandy}});
}

void Champion::LevelUp(int levels) {
    Level += levels;
    for (int i = 0; i < levels; ++i) {
        // Taken one level at a time because each step depends on the damage already raised: two
        // levels from 50 give 52, then 54.
        damage += DamageNextUpgradeAmount();
        rateOfFire = std::max(rateOfFire - rateOfFireDelta, minRateOfFire);
    }
    if (Level > ChampionTuningConfig::kSecondLookAbove) {
        ProgressLevel = "2";
    }
    if (Level > ChampionTuningConfig::kThirdLookAbove) {
        ProgressLevel = "3";
    }
    // Played after the look is chosen, so reaching level 5 already shows "upgrade2". A jump past
    // both limits ends at "3", as the higher test comes last.
    PlayOnce("upgrade");
}

int Champion::DamageNextUpgradeAmount() const {
    int n = Utils::RoundProduct(static_cast<float>(damage), ChampionTuningConfig::kDamageStepShare);
    // Damage 5 gives 0.2, which rounds to 0 and is lifted to 1; damage 50 gives 2, which is kept.
    return n < ChampionTuningConfig::kSmallDamageStepBelow
               ? ChampionTuningConfig::kSmallestDamageStep
               : n;
}

void Champion::UpgradePoisonLevel() {
    poisonLevel += 1;
}

void Champion::UpgradeSlowLevel() {
    slowLevel += 1;
}

void Champion::UnlockScattershot() {
    scattershotUnlocked = true;
    minRateOfFire = ChampionTuningConfig::kScattershotMinRateOfFire;
    // Raising the floor alone would leave a faster hero as it is until its next level, so the
    // current interval is lifted too: 0.2 becomes 0.5, while 0.8 stays.
    rateOfFire = std::max(rateOfFire, ChampionTuningConfig::kScattershotMinRateOfFire);
}

void Champion::UpgradeInstaKo() {
    instantKnockoutChance += ChampionTuningConfig::kKnockoutChanceStep;
}

int Champion::BleedPerHit() const {
    return poisonLevel * poisonDamage;
}

float Champion::SlowAmount() const {
    return 1 - slow * static_cast<float>(slowLevel);
}

}  // namespace fg
