/*
 * Fills a card's widgets from the IPerk component of a scene object. Widgets are optional, and a
 * null one is skipped while the rest are still set.
 */
#include "Scripts/Perks/PerkCard.h"

#include <algorithm>

#include "Scripts/Perks/IPerk.h"
#include "platform/core/GameObject.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// A template because the card's texts use two widget types, Label and RichLabel.
template <class Widget>
void SetText(Widget* widget, const std::string& text) {
    if (widget != nullptr) {
        widget->text = text;
    }
}

}  // namespace

void PerkCard::SetPerk(GameObject& perk, const std::vector<std::string>& purchasedPerks) {
    IPerk* shown = perk.GetComponent<IPerk>();
    if (shown == nullptr) {
        log::Warn("'{}' has no perk to show on card '{}'", perk.name(), gameObject().name());
        // Returns before anything is assigned, so the card keeps the perk it showed earlier.
        return;
    }
    PerkObject = &perk;
    Perk = shown;
    if (Icon != nullptr) {
        Icon->picture = Perk->Icon();
    }
    SetText(Name, Perk->Name());
    bool taken = std::find(purchasedPerks.begin(), purchasedPerks.end(), Perk->Name()) !=
                 purchasedPerks.end();
    // The purchased text needs both a name already taken and a text that is not empty.
    SetText(Description, taken && !Perk->PurchasedDescription().empty()
                             ? Perk->PurchasedDescription()
                             : Perk->Description());
    auto rarity = static_cast<std::size_t>(Perk->Rarity());
    const std::string* frames[] = {&CommonCard, &RareCard, &EpicCard, &LegendaryCard};
    // A rarity outside the four frames leaves the frame and its wording unchanged; a negative
    // value turns into a huge unsigned one and fails here too.
    if (rarity < std::size(frames)) {
        if (Card != nullptr) {
            Card->picture = *frames[rarity];
        }
        SetText(RarityName, RarityNames[rarity]);
    }
}

}  // namespace fg
