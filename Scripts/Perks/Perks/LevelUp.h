#pragma once

#include "Scripts/Perks/Perks/BasePerk.h"

namespace fg {

// Levels up every defender of one kind, the hero or the fort: one level when drawn common, up to
// four when legendary. The fort gains one level whatever the rarity.
class LevelUp : public BasePerk {
  public:
    Types::Defenders DefenderType = Types::Defenders::Champion;

    bool RequirementsMet() const override;
    void SelectPerk() override;
};

}  // namespace fg
