#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Every later perk selection deals five cards instead of three; once per run.
class IncreasePerks : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
