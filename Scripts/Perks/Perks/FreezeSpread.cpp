/*
 * Checks the chance limit first, then whether anything in the run can slow enemies; taking the
 * perk passes the upgrade to GameManager.
 */
#include "Scripts/Perks/Perks/FreezeSpread.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/BaseRangedGuard.h"

namespace fg {

bool FreezeSpread::RequirementsMet() const {
    GameManager* run = Run();
    Champion* hero = Hero();
    if (run == nullptr || run->freezeExplosionChance >= kMaxChance) {
        return false;
    }
    auto* stomper = FirstOfKind<BaseRangedGuard>(*run, Types::Defenders::Stomper);
    // Either source is enough, so a missing hero does not block the perk while the stompers have
    // their ultimate.
    return (hero != nullptr && hero->slowLevel > 0) ||
           (stomper != nullptr && stomper->ultimateLevel > 0);
}

void FreezeSpread::SelectPerk() {
    PerkPurchased = true;
    if (GameManager* run = Run()) {
        run->UpgradeFreezeExplosion();
    }
}

}  // namespace fg
