#pragma once

#include <string>

#include "Scripts/Types.h"

namespace fg {

// What the perk selection asks of every perk it deals: the card's contents, whether the perk may
// be offered now, and its effect once the player confirms it.
class IPerk {
  public:
    virtual ~IPerk() = default;

    virtual const std::string& Name() const = 0;
    virtual const std::string& Description() const = 0;
    // Shown instead of Description once a perk of the same name was taken; empty: not used.
    virtual const std::string& PurchasedDescription() const = 0;
    virtual bool Purchased() const = 0;
    // 1-based slot in the acquired-perks panel.
    virtual int DisplayId() const = 0;
    // How many levels one taking counts for in the acquired-perks panel.
    virtual int Levels() const = 0;
    virtual Types::PerkRarity Rarity() const = 0;
    // Picture path of the perk's icon.
    virtual const std::string& Icon() const = 0;

    // Reads the run, the hero and the roster; changes nothing.
    virtual bool RequirementsMet() const = 0;
    // Applies the effect once, before the perk is added to the acquired-perks panel.
    virtual void SelectPerk() = 0;
    virtual void SetRarity(Types::PerkRarity newType) = 0;
};

}  // namespace fg
