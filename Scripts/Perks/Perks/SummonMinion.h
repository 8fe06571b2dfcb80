#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

struct Template;

// Summons one defender into the next free slot of its group, level with the others of its kind.
class SummonMinion : public BasePerk {
  public:
    // Null: the run's template of MinionType, which the scene may register after the perks.
    const Template* MinionObject = nullptr;
    Types::Defenders MinionType = Types::Defenders::Attacker;

    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    const Template* Minion(const GameManager& run) const;
};

}  // namespace fg
