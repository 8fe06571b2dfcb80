/*
 * Offers and performs the summoning of one defender: RequirementsMet checks that a template, a
 * free slot and, for a cleric, a guard to buff exist, and SelectPerk hands the template to the
 * roster.
 */
#include "Scripts/Perks/Perks/SummonMinion.h"

#include "Scripts/GameManager.h"

namespace fg {

const Template* SummonMinion::Minion(const GameManager& run) const {
    if (MinionObject != nullptr) {
        return MinionObject;
    }
    auto it = run.roster.templates.find(MinionType);
    return it != run.roster.templates.end() ? it->second : nullptr;
}

bool SummonMinion::RequirementsMet() const {
    GameManager* run = Run();
    if (run == nullptr || Minion(*run) == nullptr) {
        return false;
    }
    // A cleric only buffs others, so it needs someone to buff.
    if (MinionType == Types::Defenders::Cleric && !run->roster.HasNonClericGuard()) {
        return false;
    }
    return run->roster.HasFreeSlot(MinionType);
}

void SummonMinion::SelectPerk() {
    GameManager* run = Run();
    const Template* minion = run != nullptr ? Minion(*run) : nullptr;
    // The template is looked up afresh here, so SelectPerk does nothing when none is found.
    if (minion != nullptr) {
        run->roster.Summon(MinionType, *minion);
    }
}

}  // namespace fg
