#include "Scripts/Perks/PerkCard.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/Perks/IPerk.h"
#include "platform/core/GameObject.h"

namespace fg {

namespace {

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
        std::fprintf(stderr, "floeguard: '%s' has no perk to show on card '%s'\n",
                     perk.name().c_str(), gameObject().name().c_str());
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
    SetText(Description, taken && !Perk->PurchasedDescription().empty()
                             ? Perk->PurchasedDescription()
                             : Perk->Description());
    auto rarity = static_cast<std::size_t>(Perk->Rarity());
    const std::string* frames[] = {&CommonCard, &RareCard, &EpicCard, &LegendaryCard};
    if (rarity < std::size(frames)) {
        if (Card != nullptr) {
            Card->picture = *frames[rarity];
        }
        SetText(RarityName, RarityNames[rarity]);
    }
}

}  // namespace fg
