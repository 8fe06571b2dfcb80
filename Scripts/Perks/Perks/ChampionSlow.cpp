/*
 * The limit is checked only when offering: slowLevel 2 still qualifies, 3 does not, and SelectPerk
 * upgrades without checking it.
 */
#include "Scripts/Perks/Perks/ChampionSlow.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"

namespace fg {

bool ChampionSlow::RequirementsMet() const {
    Champion* hero = Hero();
    return hero != nullptr && hero->slowLevel < kMaxSlowLevel;
}

void ChampionSlow::SelectPerk() {
    PerkPurchased = true;
    if (Champion* hero = Hero()) {
        hero->UpgradeSlowLevel();
    }
}

}  // namespace fg
