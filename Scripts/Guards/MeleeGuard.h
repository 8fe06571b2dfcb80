#pragma once

#include <vector>

#include "Scripts/Guards/BaseGuard.h"
#include "platform/physics/Collider.h"

namespace fg {

// A defender at the guard wall: it strikes what overlaps the wall, takes the blows of the enemies
// stopped there, is downed at 0 health and stands again after each wave.
class MeleeGuard : public BaseGuard {
  public:
    MeleeGuard();

    Ref<Collider> guardWall;
    float damage = 10;
    float damageMultiplier = 0.1f;
    float healthMultipler = 1.05f;
    float rofDelta = 0.05f;
    // Absorbs hits before health does; only the template gives it.
    int shield = 0;
    int maxHealth = 100;
    int currentHealth = 100;
    // The bar's fill pictures: their horizontal scale is the fill amount, from their left pivot.
    ObjectRef healthForeground;
    ObjectRef shieldForeground;
    ObjectRef healthBar;
    int ultimateLevel = 0;
    int Level = 1;
    float lastAttack = 0;
    int defence = 0;

    static constexpr float kMinInterval = 0.1f;
    static constexpr float kMaxInterval = 1.0f;

    void TakeDamage(float damage);
    void UpdateHealthBar();
    void LevelUp(int levels, bool withAnimation);
    void UpgradeUltimate();
    int DamageNextUpgradeAmount() const;
    void ResetAfterWave();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    // When the next strike is due, fills `found` with what overlaps the guard wall (at most 10)
    // and says whether there is anything to strike.
    bool CollectStrikeTargets(std::vector<Collider*>& found) const;
};

}  // namespace fg
