/*
 * Qualifies whenever a hero exists; SelectPerk looks the hero up again and without one only marks
 * the perk purchased.
 */
#include "Scripts/Perks/Perks/ChampionPoison.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"

namespace fg {

bool ChampionPoison::RequirementsMet() const {
    return Hero() != nullptr;
}

void ChampionPoison::SelectPerk() {
    PerkPurchased = true;
    if (Champion* hero = Hero()) {
        hero->UpgradePoisonLevel();
    }
}

}  // namespace fg
