/*
 * Offered while poisonExplosionChance is below kMaxChance and the hero or the gunners already have
 * poison; a pick passes the upgrade to the run.
 */
#include "Scripts/Perks/Perks/PoisonSpread.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/BaseRangedGuard.h"

namespace fg {

bool PoisonSpread::RequirementsMet() const {
    GameManager* run = Run();
    Champion* hero = Hero();
    if (run == nullptr || run->poisonExplosionChance >= kMaxChance) {
        return false;
    }
    // Only the first gunner is asked; a missing gunner or hero just fails its own half.
    auto* gunner = FirstOfKind<BaseRangedGuard>(*run, Types::Defenders::Gunner);
    return (hero != nullptr && hero->poisonLevel > 0) ||
           (gunner != nullptr && gunner->ultimateLevel > 0);
}

void PoisonSpread::SelectPerk() {
    PerkPurchased = true;
    if (GameManager* run = Run()) {
        run->UpgradePoisonExplosion();
    }
}

}  // namespace fg
