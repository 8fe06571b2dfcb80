/*
 * Each pick adds one to the run's RerollDropLevel; having a run is the only condition, so picks
 * stack.
 */
#include "Scripts/Perks/Perks/IncreaseRerollDrops.h"

#include "Scripts/GameManager.h"

namespace fg {

bool IncreaseRerollDrops::RequirementsMet() const {
    return Run() != nullptr;
}

void IncreaseRerollDrops::SelectPerk() {
    PerkPurchased = true;
    if (GameManager* run = Run()) {
        run->RerollDropLevel += 1;
    }
}

}  // namespace fg
