/*
 * The strict comparison ends the offer at the limit itself: 0.2 qualifies, 0.3 does not.
 * SelectPerk does not check it again.
 */
#include "Scripts/Perks/Perks/ChampionTKO.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"

namespace fg {

bool ChampionTKO::RequirementsMet() const {
    Champion* hero = Hero();
    return hero != nullptr && hero->instantKnockoutChance < kMaxKnockoutChance;
}

void ChampionTKO::SelectPerk() {
    PerkPurchased = true;
    if (Champion* hero = Hero()) {
        hero->UpgradeInstaKo();
    }
}

}  // namespace fg
