#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Makes dying enemies' frost reach their neighbours more often; needs a source of slow
// (the hero's slow or the stompers' ultimate).
class FreezeSpread : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;

  private:
    // Four steps of 0.1f reach exactly 0.4f.
    static constexpr float kMaxChance = 0.4f;
};

}  // namespace fg
