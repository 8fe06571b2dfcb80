#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fg {

class AudioSource;
class GameManager;
class GameObject;
class SkeletonAnimation;
struct Template;

// The player's hero on the fort: while the pointer is held it throws volleys of snowballs at the
// point under it, at its rate of fire. Levels raise its damage and rate of fire; perks add bleed,
// slow, two side snowballs per volley and a chance of knockout volleys.
class Champion : public Component {
  public:
    // What a knockout snowball carries, more than any enemy's health.
    static constexpr float kKnockoutDamage = 999999;

    float rateOfFire = 1;
    float minRateOfFire = 0.2f;
    float rateOfFireDelta = 0.05f;
    int damage = 5;
    const Template* snowball = nullptr;
    GameObject* snowballSpawner = nullptr;
    int poisonLevel = 0;
    int poisonDamage = 2;
    int slowLevel = 0;
    float slow = 0.15f;
    bool scattershotUnlocked = false;
    float instantKnockoutChance = 0;
    int Level = 1;
    std::string ProgressLevel = "1";
    float lastAttackTime = 0;

    void ThrowProjectile(Vec3 target, bool instaKO, bool extraCandy);
    void LevelUp(int levels);
    int DamageNextUpgradeAmount() const;
    void UpgradePoisonLevel();
    void UpgradeSlowLevel();
    void UnlockScattershot();
    void UpgradeInstaKo();

    // What each snowball passes on: bleed per hit, and the factor the struck enemy's speed is
    // multiplied by (1 leaves it alone).
    int BleedPerHit() const;
    float SlowAmount() const;

  protected:
    void OnFirstActive() override;
    void OnFrame() override;
    virtual void OnAnimationComplete();
    virtual void InitiateAttack();

  private:
    bool Paused() const;
    void PlayOnce(const char* animation);

    SkeletonAnimation* skeletonAnimation_ = nullptr;
    AudioSource* audioSource_ = nullptr;
};

}  // namespace fg
