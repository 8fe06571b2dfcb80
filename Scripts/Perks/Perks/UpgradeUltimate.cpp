/*
 * Decides whether one kind of defender can still improve its ultimate, and passes the upgrade to
 * the roster when the perk is taken. RequirementsMet judges the whole kind by its first guard,
 * reading a level for some kinds and an unlocked switch for others. SelectPerk does not repeat
 * that test, so RequirementsMet has to be checked before the perk is dealt.
 */
#include "Scripts/Perks/Perks/UpgradeUltimate.h"

#include "Scripts/GameManager.h"
#include "Scripts/Guards/BaseRangedGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/Miner.h"

namespace fg {

bool UpgradeUltimate::RequirementsMet() const {
    GameManager* run = Run();
    if (run == nullptr) {
        return false;
    }
    switch (MinionType) {
        case Types::Defenders::Attacker: {
            auto* first = FirstOfKind<MeleeGuard>(*run, MinionType);
            // When no guard of the kind is found the perk is refused. With the limit at 2, levels
            // 0 and 1 pass and level 2 does not.
            return first != nullptr && first->ultimateLevel < kMaxAttackerUltimate;
        }
        case Types::Defenders::Tank: {
            auto* first = FirstOfKind<MeleeGuard>(*run, MinionType);
            return first != nullptr && first->ultimateLevel < kMaxTankUltimate;
        }
        case Types::Defenders::Gunner:
            // The gunners' poison keeps growing with every pick.
            return FirstOfKind<BaseRangedGuard>(*run, MinionType) != nullptr;
        case Types::Defenders::Stomper: {
            auto* first = FirstOfKind<BaseRangedGuard>(*run, MinionType);
            return first != nullptr && first->ultimateLevel < kMaxStomperUltimate;
        }
        case Types::Defenders::Cleric: {
            // The clerics' ultimate is a single switch, like the mages'; once on, a repeat
            // would change nothing.
            auto* first = FirstOfKind<HealingMage>(*run, MinionType);
            return first != nullptr && !first->specialUnlocked;
        }
        case Types::Defenders::Mage: {
            auto* first = FirstOfKind<LightningMage>(*run, MinionType);
            return first != nullptr && !first->specialUnlocked;
        }
        case Types::Defenders::Carpenter: {
            auto* first = FirstOfKind<Carpenter>(*run, MinionType);
            return first != nullptr && !first->ultimateUnlocked;
        }
        case Types::Defenders::Miner: {
            auto* first = FirstOfKind<Miner>(*run, MinionType);
            return first != nullptr && !first->ultimateUnlocked;
        }
        case Types::Defenders::Champion:
        case Types::Defenders::Castle:
            break;
    }
    // The hero and the fort end here, as does a value outside the enumeration.
    return false;
}

void UpgradeUltimate::SelectPerk() {
    // Set even without a run. RequirementsMet goes by the guards' state and not by this flag, so
    // the perk can come up again.
    PerkPurchased = true;
    if (GameManager* run = Run()) {
        run->roster.UpgradeUltimate(MinionType);
    }
}

}  // namespace fg
