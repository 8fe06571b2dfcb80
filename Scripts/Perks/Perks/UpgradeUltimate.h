#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Raises or unlocks the ultimate of every defender of one kind, while the first of the kind
// can still take it.
class UpgradeUltimate : public BasePerk {
  public:
    Types::Defenders MinionType = Types::Defenders::Attacker;

    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    static constexpr int kMaxAttackerUltimate = 2;
    static constexpr int kMaxTankUltimate = 1;
    static constexpr int kMaxStomperUltimate = 3;
};

}  // namespace fg
