#pragma once

#include "Scripts/Enemies/BaseMeleeEnemy.h"

namespace fg {

// The slow heavy walker. Its armour turns projectiles away, losing their damage, until it breaks;
// then the bear shows its bare skin and every shot reaches it.
class BigBear : public BaseMeleeEnemy {
  public:
    // Child with its own collider, drawn as the armour; its ArmorPlate reports its contacts.
    ObjectRef armor;
    float armorHealth = 15;

    void SetEnemyProperties() override;
    // A contact of the armour's own collider: a shot is turned away, wherever it meets it.
    void ArmorStruck(Collider& other);

  protected:
    void OnFirstActive() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace fg
