/*
 * The offer depends on FortMaterial alone: as soon as it is no longer "wood", the perk stops
 * qualifying.
 */
#include "Scripts/Perks/Perks/CastleMaterialUpgrade.h"

#include "Scripts/GameManager.h"

namespace fg {

bool CastleMaterialUpgrade::RequirementsMet() const {
    GameManager* run = Run();
    return run != nullptr && run->FortMaterial == "wood";
}

void CastleMaterialUpgrade::SelectPerk() {
    if (GameManager* run = Run()) {
        run->UpgradeFortMaterial();
    }
}

}  // namespace fg
