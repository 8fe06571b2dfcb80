#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// One more bleed level for the hero's snowballs; no limit.
class ChampionPoison : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
