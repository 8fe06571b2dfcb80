#pragma once

#include <array>
#include <string>
#include <vector>

#include "Scripts/Types.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace fg {

class AcquiredPerksManager;
class GameManager;
class IPerk;
class PerkCard;

// The perk panel between waves: deals three cards (five once the run has increasedPerkCards),
// each of its own rarity drawn from the wave and the rarity perk, lets the player choose one,
// spend rerolls to deal again, and confirm, which applies the perk and starts the next wave.
class PerksManager : public Component {
  public:
    AcquiredPerksManager* _AcquiredPerksManager = nullptr;
    // Highlight frame placed on the chosen card.
    GameObject* Selector = nullptr;
    Button* ConfirmButton = nullptr;
    Button* RerollButton = nullptr;
    // Cards 4 and 5 stay hidden until five cards are dealt.
    std::array<PerkCard*, 5> PerkCards{};
    // The perk objects that can be dealt at each rarity; one object may stand in several lists.
    std::vector<GameObject*> CommonPerks;
    std::vector<GameObject*> RarePerks;
    std::vector<GameObject*> EpicPerks;
    std::vector<GameObject*> LegendaryPerks;

    // Deals a new hand for one reroll; nothing without rerolls. The buttons keep their states.
    void Reroll();
    void SelectPerk(PerkCard& card);
    // Applies the chosen card's perk, records it and starts the next wave.
    void ConfirmPerk();

  protected:
    void OnEnabled() override;
    void OnFirstActive() override;

  private:
    static constexpr int kAttemptsPerCard = 100;
    static constexpr int kBaseCards = 3;

    void Generate();
    // The first activation deals the first hand over again, once.
    void ReplaceFirstHand();
    IPerk* SetPerk(PerkCard& perkCard, const std::vector<IPerk*>& selectedPerks);
    static std::vector<int> CreateListOfIndexes(int count);
    Types::PerkRarity DrawRarity();
    const std::vector<GameObject*>& PerksOf(Types::PerkRarity rarity) const;
    void ShowSelector(bool shown);
    void TraceHand();

    PerkCard* SelectedPerk = nullptr;
    std::vector<std::string> PurchasedPerks;
    int CurrentWave = 0;
    bool firstHandReplaced_ = false;
};

}  // namespace fg
