/*
 * Sets rageUnlocked on the run, and that same flag keeps the card from being offered again.
 */
#include "Scripts/Perks/Perks/Rage.h"

#include "Scripts/GameManager.h"

namespace fg {

bool Rage::RequirementsMet() const {
    GameManager* run = Run();
    return run != nullptr && !run->rageUnlocked;
}

void Rage::SelectPerk() {
    if (GameManager* run = Run()) {
        run->rageUnlocked = true;
    }
}

}  // namespace fg
