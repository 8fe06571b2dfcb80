#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Dying enemies drop rerolls more often; no limit.
class IncreaseRerollDrops : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
