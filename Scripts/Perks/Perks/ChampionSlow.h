#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// One more slow level for the hero's snowballs, up to three.
class ChampionSlow : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    static constexpr int kMaxSlowLevel = 3;
};

}  // namespace fg
