/*
 * Offers a defender while its group has a free slot, then gives the run the template to summon.
 * Both steps find the template through Minion, so a card without one is neither offered nor
 * applied. Some kinds compete for the same slots: attackers with tanks, gunners with stompers, and
 * mages with clerics.
 */
#include "Scripts/Perks/Perks/SummonMinion.h"

#include "Scripts/GameManager.h"

namespace fg {

namespace {

// The size is cast so that the comparison is signed; a limit of zero or below then means that no
// slot is free.
bool Fewer(const std::vector<ObjectRef>& group, int slots) {
    return static_cast<int>(group.size()) < slots;
}

}  // namespace

// A set MinionObject wins. Otherwise the lookup is repeated on each call, so nothing stale is
// kept.
const Template* SummonMinion::Minion(const GameManager& run) const {
    if (MinionObject != nullptr) {
        return MinionObject;
    }
    auto it = run.defenderTemplates.find(MinionType);
    return it != run.defenderTemplates.end() ? it->second : nullptr;
}

bool SummonMinion::RequirementsMet() const {
    GameManager* run = Run();
    if (run == nullptr || Minion(*run) == nullptr) {
        return false;
    }
    // Downed melee defenders keep their slots, so they count here.
    switch (MinionType) {
        case Types::Defenders::Attacker:
        case Types::Defenders::Tank:
            return Fewer(run->MeleeGuards, run->GetMaxMeleeGuards());
        case Types::Defenders::Gunner:
        case Types::Defenders::Stomper:
            return Fewer(run->RangedGuards, run->GetMaxRangedGuards());
        case Types::Defenders::Mage:
            return Fewer(run->MagicGuards, run->GetMaxMagicGuards());
        case Types::Defenders::Cleric:
            // A cleric only buffs others, so it needs someone to buff.
            return Fewer(run->MagicGuards, run->GetMaxMagicGuards()) && run->HasNonClericGuard();
        case Types::Defenders::Carpenter:
            return Fewer(run->Carpenters, run->GetMaxCarpenters());
        case Types::Defenders::Miner:
            return Fewer(run->Miners, run->GetMaxMiners());
        case Types::Defenders::Champion:
        case Types::Defenders::Castle:
            break;
    }
    return false;
}

void SummonMinion::SelectPerk() {
    GameManager* run = Run();
    const Template* minion = run != nullptr ? Minion(*run) : nullptr;
    if (minion != nullptr) {
        run->SummonMinion(MinionType, *minion);
    }
}

}  // namespace fg
