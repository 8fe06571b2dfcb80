#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Hero and defender damage grows as the fort loses health; once per run.
class Rage : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
