/*
 * Deals the hand of perk cards for a wave and carries the player's choice into the run. Enabling
 * the panel on a new wave calls Generate, which fills the cards one by one through SetPerk;
 * SelectPerk marks a card, Reroll pays for another hand, and ConfirmPerk applies the marked perk
 * and starts the next wave. The wave number, the rerolls and the five-card switch live in
 * GameManager::control, which must exist before Generate runs, since Generate and DrawRarity use
 * it unchecked. CurrentWave tells a new perk phase from a return to the same one.
 */
#include "Scripts/Perks/PerksManager.h"

#include <algorithm>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/IPerk.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/PerkTuningConfig.h"
#include "Scripts/UI/Settings/AcquiredPerksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

const char* RarityName(Types::PerkRarity rarity) {
    switch (rarity) {
        case Types::PerkRarity::Common:
            return "Common";
        case Types::PerkRarity::Rare:
            return "Rare";
        case Types::PerkRarity::Epic:
            return "Epic";
        case Types::PerkRarity::Legendary:
            return "Legendary";
    }
    return "Unknown";
}

void SetInteractable(Button* button, bool interactable) {
    if (button != nullptr) {
        button->SetInteractable(interactable);
    }
}

}  // namespace

void PerksManager::OnEnabled() {
    if (GameManager::control == nullptr || GameManager::control->WaveNumber == CurrentWave) {
        // Back from the settings panel within the same perk phase: the hand stays.
        return;
    }
    CurrentWave = GameManager::control->WaveNumber;
    Generate();
    ShowSelector(false);
    SetInteractable(ConfirmButton, false);
    SetInteractable(RerollButton, GameManager::control->Rerolls > 0);
    if (GameManager::control->increasedPerkCards) {
        for (std::size_t i = kBaseCards; i < PerkCards.size(); ++i) {
            if (PerkCards[i] != nullptr) {
                PerkCards[i]->gameObject().SetActive(true);
            }
        }
    }
    // The engine would run the first activation a frame later, and that frame would show the
    // first hand; the replacement is dealt now instead, with the same draws.
    ReplaceFirstHand();
}

// Does nothing once OnEnabled has replaced the first hand. It deals only when OnEnabled returned
// early, for example because the run controller did not exist yet.
void PerksManager::OnFirstActive() {
    if (GameManager::control == nullptr) {
        log::Warn("the perk panel '{}' has no run controller; it deals no cards",
                  gameObject().name());
        return;
    }
    ReplaceFirstHand();
}

void PerksManager::ReplaceFirstHand() {
    if (firstHandReplaced_) {
        return;
    }
    // Set before dealing, so the second of the two callers finds it set. Generate runs again in
    // full, so the first perk phase uses up the random draws of two hands.
    firstHandReplaced_ = true;
    ShowSelector(false);
    Generate();
}

void PerksManager::ShowSelector(bool shown) {
    if (Selector != nullptr) {
        Selector->SetActive(shown);
    }
}

std::vector<int> PerksManager::CreateListOfIndexes(int count) {
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) {
        indexes.push_back(i);
    }
    return indexes;
}

Types::PerkRarity PerksManager::DrawRarity() {
    float a = static_cast<float>(
        std::min(GameManager::control->RarityBuff + GameManager::control->WaveNumber,
                 PerkTuningConfig::kMaxRarityLevel));
    float x = world().random().Range(0.0f, 100.0f);
    // Splits 0 to 100 into four bands. c1 is the top of the common band and falls as the level a
    // rises; the rare and epic bands are stacked above it, and legendary gets what is left up to
    // 100. At level 0 all three limits are 100, so the bands above common have no width.
    float c1 = 100 - PerkTuningConfig::kRarerPercentPerLevel * a;
    float c2 = c1 + PerkTuningConfig::kRarePercentPerLevel * a;
    float c3 = c2 + PerkTuningConfig::kEpicPercentPerLevel * a;
    if (x >= c3) {
        return Types::PerkRarity::Legendary;
    }
    if (x >= c2) {
        return Types::PerkRarity::Epic;
    }
    if (x >= c1) {
        return Types::PerkRarity::Rare;
    }
    return Types::PerkRarity::Common;
}

const std::vector<GameObject*>& PerksManager::PerksOf(Types::PerkRarity rarity) const {
    switch (rarity) {
        case Types::PerkRarity::Rare:
            return RarePerks;
        case Types::PerkRarity::Epic:
            return EpicPerks;
        case Types::PerkRarity::Legendary:
            return LegendaryPerks;
        case Types::PerkRarity::Common:
            break;
    }
    return CommonPerks;
}

// Draws a rarity, then tries that rarity's perks in random order until one fits. If the whole list
// fails, a new rarity is drawn, up to 100 times, so a rarity with no eligible perk passes its
// share to the others.
IPerk* PerksManager::SetPerk(PerkCard& perkCard, const std::vector<IPerk*>& selectedPerks) {
    for (int attempt = 0; attempt < kAttemptsPerCard; ++attempt) {
        Types::PerkRarity rarity = DrawRarity();
        const std::vector<GameObject*>& perks = PerksOf(rarity);
        std::vector<int> indexes = CreateListOfIndexes(static_cast<int>(perks.size()));
        while (!indexes.empty()) {
            int position = world().random().Range(0, static_cast<int>(indexes.size()));
            GameObject* perkObject = perks[static_cast<std::size_t>(indexes[position])];
            // Erased before the checks, so a refused perk is not tried again in this attempt and
            // the loop ends after at most perks.size() rounds. Only the index list shrinks; the
            // perk list stays whole.
            indexes.erase(indexes.begin() + position);
            IPerk* candidate = perkObject != nullptr ? perkObject->GetComponent<IPerk>() : nullptr;
            // The null test must come first, because the other two need a real perk and
            // selectedPerks itself holds null for a card that got none. Comparing pointers also
            // catches a perk object already dealt at another rarity.
            if (candidate == nullptr || !candidate->RequirementsMet() ||
                std::find(selectedPerks.begin(), selectedPerks.end(), candidate) !=
                    selectedPerks.end()) {
                continue;
            }
            // The rarity is kept on the perk object, which several lists may share, so it must be
            // written on each deal.
            candidate->SetRarity(rarity);
            perkCard.SetPerk(*perkObject, PurchasedPerks);
            return candidate;
        }
    }
    // The card keeps what it showed before.
    return nullptr;
}

void PerksManager::Generate() {
    std::vector<IPerk*> selected;
    std::size_t cards = GameManager::control->increasedPerkCards ? PerkCards.size() : kBaseCards;
    for (std::size_t i = 0; i < cards; ++i) {
        if (PerkCards[i] == nullptr) {
            log::Warn("the perk panel has no card {}", i + 1);
            continue;
        }
        selected.push_back(SetPerk(*PerkCards[i], selected));
    }
    TraceHand();
}

void PerksManager::TraceHand() {
    std::string cards;
    std::size_t count = GameManager::control->increasedPerkCards ? PerkCards.size() : kBaseCards;
    for (std::size_t i = 0; i < count; ++i) {
        const IPerk* perk = PerkCards[i] != nullptr ? PerkCards[i]->Perk : nullptr;
        if (!cards.empty()) {
            cards += ',';
        }
        // Three cards with the second one empty give, for example, A:Rare,none,B:Common.
        cards += perk != nullptr ? perk->Name() + ":" + RarityName(perk->Rarity()) : "none";
    }
    Trace(world(), "hand", {{"wave", GameManager::control->WaveNumber}, {"cards", cards}});
}

void PerksManager::SelectPerk(PerkCard& card) {
    ShowSelector(true);
    SetInteractable(ConfirmButton, true);
    SetInteractable(RerollButton,
                    GameManager::control != nullptr && GameManager::control->Rerolls > 0);
    if (Selector != nullptr) {
        // The selector takes over the card's frame, so one highlight fits every card.
        Selector->SetParent(&card.gameObject(), false);
    }
    SelectedPerk = &card;
}

void PerksManager::Reroll() {
    if (GameManager::control == nullptr || GameManager::control->Rerolls == 0) {
        return;
    }
    GameManager::control->Rerolls -= 1;
    Trace(world(), "reroll", {{"rerollsLeft", GameManager::control->Rerolls}});
    ShowSelector(false);
    Generate();
}

void PerksManager::ConfirmPerk() {
    if (GameManager::control == nullptr || SelectedPerk == nullptr ||
        SelectedPerk->Perk == nullptr) {
        log::Warn("no perk was chosen to confirm");
        return;
    }
    IPerk& perk = *SelectedPerk->Perk;
    Trace(world(), "confirm", {{"perk", perk.Name()}, {"rarity", RarityName(perk.Rarity())}});
    perk.SelectPerk();
    if (_AcquiredPerksManager != nullptr) {
        _AcquiredPerksManager->AddPerk(perk);
    }
    ShowSelector(false);
    PurchasedPerks.push_back(perk.Name());
    GameManager::control->gameObject().SendMessage("ConfirmPerk", perk.Rarity());
    // Comes last, so that the perk is applied and recorded before the new wave begins.
    GameManager::control->StartNextWave();
}

}  // namespace fg
