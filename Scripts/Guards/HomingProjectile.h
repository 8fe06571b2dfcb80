#pragma once

#include "Scripts/Misc/Projectile.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fg {

// A defender's shot: homes on its target, flies straight on in its launch direction once the
// target is lost, hits the first enemy it touches and expires 10 s after launch. Armour knocks it
// into free physical flight.
class HomingProjectile : public Projectile {
  public:
    HomingProjectile();

    // True: the shot faces its target; false: it spins.
    bool shouldTrackEnemy = false;
    ObjectRef enemy;
    // From the shot to the target at launch, unit length; never updated afterwards.
    Vec3 direction{};
    int bleed = 0;
    // Speed multiplier of the hit (1: no slow).
    float slow = 1;
    // 0: not launched.
    float startTime = 0;
    bool doneDamage = false;
    bool deflected = false;
    // A deflected shot that falls below this height has left the field.
    float fieldBottom = -2;

    void SetDamage(float newDamage) { damage = newDamage; }
    void SetEnemy(GameObject* newEnemy);
    void SetSlow(float newSlow) { slow = newSlow; }
    void SetBleed(int newBleed) { bleed = newBleed; }
    void DoDamage(GameObject* hitEnemy);
    void Deflect(GameObject* armor);

    // The target was killed or has gone.
    static bool TargetLost(const ObjectRef& target);
    // At most `maxDistance` from `from` towards `to`; exactly `to` when that is closer.
    static Vec3 StepTowards(Vec3 from, Vec3 to, float maxDistance);

  protected:
    void OnFixedStep() override;

  private:
    void FaceAlong(Vec3 v);
};

}  // namespace fg
