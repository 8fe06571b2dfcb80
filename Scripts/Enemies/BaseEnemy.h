#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Scripts/Types.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"

namespace fg {

class AudioController;
class AudioSource;
class Collider;
class GameManager;
class GameUIManager;
class SkeletonAnimation;

// What every enemy kind carries: health and the crediting of its kill, the lasting bleed, slow
// and enrage, the hit reaction, death with its spreads and reroll token, removal, draw order and
// the walking sound. Kinds add their movement and attacks by overriding the virtual steps.
// "Now" is the scaled game clock; nothing moves or ticks while the run is paused.
class BaseEnemy : public Component {
  public:
    // Scene values, set per kind in the template.
    float maxHealth = 0;
    int worth = 0;
    // Fill of the health bar, emptied from the right by scaling its object in x.
    Ref<SpriteRenderer> healthForeground;
    ObjectRef healthBar;
    ObjectRef poisonExplosion;
    ObjectRef freezeExplosion;
    ObjectRef CollectCoin;

    float currentHealth = 0;
    int damage = 0;
    int bleed = 0;
    float bleedRof = 2;
    float lastBleedTime = 0;
    float speed = 0;
    float enrageTime = 0;
    bool enraged = false;
    float fortLocation = 0;
    bool alreadyKilled = false;
    bool isStunned = false;
    bool hitFortWall = false;
    float speedPercentage = 1;

    BaseEnemy();

    bool IsAlive() const { return currentHealth > 0; }

    virtual void SetEnemyProperties() {}
    virtual bool CanMove();
    virtual void TakeDamage(TakeDamageArgs args);
    virtual void OnAnimationStunnedComplete();
    virtual void InitiateStun();
    virtual void OnAnimationDeathComplete();
    virtual void InitiateAttack();
    virtual void InitiateDeath();
    // Leaves the field without dying: no reward, gone from the wave, destroyed at once.
    virtual void Remove();
    virtual void Slow(float slowAmount);

    void AddBleed(int amount);
    void PushBack();

    void TurnOffSteps();
    void TurnOnSteps();
    void OnResume();
    void UpdateSFX();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

    // Stopped by the guard wall: only while a melee guard stands to hold it.
    bool stoppedAtGuardWall() const;
    // Track 0; the handler runs when a one-shot reaches its end, not when it is replaced.
    void PlayAnimation(std::string_view name, bool loop, std::function<void()> onComplete = {});
    void MoveX(float dx);
    // Back to "walk" and its sound unless already walking.
    void ResumeWalk();
    bool RunPaused() const;
    float Now() const;

    // The run this enemy belongs to; without one the enemy stays disabled.
    GameManager* run = nullptr;
    SkeletonAnimation* skeletonAnimation = nullptr;
    AudioSource* audioSource = nullptr;
    AudioController* audioController = nullptr;
    GameUIManager* uiManager = nullptr;
    Collider* body = nullptr;

  private:
    std::string CauseOfDeath(std::string_view hitCause) const;
    void DropRerollToken();
};

}  // namespace fg
