/*
 * Uses the run's increasedPerkCards flag as its memory: SelectPerk sets it, and RequirementsMet
 * then refuses another offer.
 */
#include "Scripts/Perks/Perks/IncreasePerks.h"

#include "Scripts/GameManager.h"

namespace fg {

bool IncreasePerks::RequirementsMet() const {
    GameManager* run = Run();
    return run != nullptr && !run->increasedPerkCards;
}

void IncreasePerks::SelectPerk() {
    if (GameManager* run = Run()) {
        run->increasedPerkCards = true;
    }
}

}  // namespace fg
