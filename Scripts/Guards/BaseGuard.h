#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fg {

class SkeletonAnimation;

// What every defender kind shares: the action interval, the cleric's timed buff, the bleed and
// slow its hits carry, the buff visual and the skeletal animation it plays on track 0.
class BaseGuard : public Component {
  public:
    // Seconds between two actions; larger is slower. Halved while a buff runs.
    float attackSpeed = 1;
    float buffLength = 0;
    bool currentlyBuffed = false;
    bool ultimateBuffed = false;
    // Shown exactly while a buff runs.
    ObjectRef buffVisualObject;
    int bleed = 0;
    // Share of its speed an enemy loses per hit; hits carry the multiplier 1 - slow.
    float slow = 0;

    // Starts a buff of `lengthOfBuff` seconds; false, changing nothing, while one runs.
    virtual bool Buff(float lengthOfBuff, bool clericUltimate);

    // Return to rest after a one-shot: a buffed guard repeats "upgrade", others go idle.
    void OnAnimationComplete();

    // The damage step of a level-up: damage x multiplier rounded half to even, at least 1.
    static int DamageStep(float damage, float multiplier);
    // The interval step of a level-up: lowered by `delta`, then clamped to [lower, upper].
    static float IntervalStep(float interval, float delta, float lower, float upper);
    // `damage` raised by the fort's missing share of health once rage is unlocked.
    static float RageAdjusted(float damage);

  protected:
    // Takes the skeletal animation; each kind then starts its entry animation.
    void OnFirstActive() override;

    float Now() const;
    static bool Paused();
    // Whether the run is on and `attackSpeed` seconds have passed since `lastAttack`.
    bool AttackDue(float lastAttack) const {
        return !Paused() && Now() - lastAttack >= attackSpeed;
    }
    // The trace's one line per attack begun against an enemy: a shot fired, a lightning called
    // or a melee strike, however many enemies it then reaches.
    void TraceAttack(const GameObject& target) const;
    // "TakeDamage" with `damage` as guard damage, then this guard's bleed and slow.
    void DeliverHit(GameObject& enemy, float damage) const;

    // Track 0 of the guard's skeleton; nothing when the guard has none or it failed to load.
    void PlayOnce(std::string_view animation, std::function<void()> onComplete);
    void PlayLoop(std::string_view animation);
    void PlayIdle() { PlayLoop("idle"); }
    // A one-shot that settles into "idle", buff or no buff.
    void PlayOnceThenIdle(std::string_view animation) {
        PlayOnce(animation, [this] { PlayIdle(); });
    }
    void PlayOnceThenRest(std::string_view animation) {
        PlayOnce(animation, [this] { OnAnimationComplete(); });
    }

  private:
    Task StartBuff();
    bool CanAnimate() const;

    SkeletonAnimation* skeletonAnimation_ = nullptr;
};

}  // namespace fg
