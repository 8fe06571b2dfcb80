/*
 * Works on the hero, not the run: no hero, or one with scattershotUnlocked set, means no card is
 * offered.
 */
#include "Scripts/Perks/Perks/Scattershot.h"

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"

namespace fg {

bool Scattershot::RequirementsMet() const {
    Champion* hero = Hero();
    return hero != nullptr && !hero->scattershotUnlocked;
}

void Scattershot::SelectPerk() {
    if (Champion* hero = Hero()) {
        hero->UnlockScattershot();
    }
}

}  // namespace fg
