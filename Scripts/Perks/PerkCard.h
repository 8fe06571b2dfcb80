#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/UiImage.h"

namespace fg {

class IPerk;

// One card of the perk panel: the perk's icon, name and text on a frame that shows its rarity.
class PerkCard : public Component {
  public:
    UiImage* Icon = nullptr;
    RichLabel* Name = nullptr;
    RichLabel* Description = nullptr;
    // The perk shown, and its scene object; null until the card was first dealt one.
    IPerk* Perk = nullptr;
    UiImage* Card = nullptr;
    GameObject* PerkObject = nullptr;
    // Frame pictures by rarity.
    std::string CommonCard;
    std::string RareCard;
    std::string EpicCard;
    std::string LegendaryCard;
    // Names the rarity in words as well, for players who cannot tell the frames apart; optional.
    Label* RarityName = nullptr;
    // Indexed by Types::PerkRarity.
    std::array<std::string, 4> RarityNames;

    // Shows `perk`; its purchased text replaces the description once its name was confirmed.
    void SetPerk(GameObject& perk, const std::vector<std::string>& purchasedPerks);
};

}  // namespace fg
