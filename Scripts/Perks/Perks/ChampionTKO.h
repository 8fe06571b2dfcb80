#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Raises the chance of the hero's knockout volleys by 0.1 while it is below 0.3 (three picks).
class ChampionTKO : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    // 0.1f three times makes exactly 0.3f, which stops the perk.
    static constexpr float kMaxKnockoutChance = 0.3f;
};

}  // namespace fg
