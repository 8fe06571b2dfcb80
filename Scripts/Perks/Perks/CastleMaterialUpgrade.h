#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Turns the wooden fort into metal, which halves every later hit; once per run.
class CastleMaterialUpgrade : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
