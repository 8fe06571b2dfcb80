#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Deals rarer cards, as if three waves later, while that still changes the draw.
class RarityBuff : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    // The rarity draw stops growing at wave plus bonus 19.
    static constexpr int kRarityCap = 19;
    static constexpr int kStep = 3;
};

}  // namespace fg
