#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// The hero throws two extra half-damage snowballs per volley at a slower rate; once per run.
class Scattershot : public BasePerk {
  public:
    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
