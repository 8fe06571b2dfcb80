/*
 * Turns the drawn rarity into a level count and leaves the levelling of the chosen kind to the
 * run.
 */
#include "Scripts/Perks/Perks/LevelUp.h"

#include "Scripts/GameManager.h"

namespace fg {

bool LevelUp::RequirementsMet() const {
    GameManager* run = Run();
    if (run == nullptr) {
        return false;
    }
    if (DefenderType == Types::Defenders::Champion || DefenderType == Types::Defenders::Castle) {
        return true;
    }
    // A kind with no list or an empty one is refused, as there would be nobody to level.
    const std::vector<ObjectRef>* kind = KindList(*run, DefenderType);
    return kind != nullptr && !kind->empty();
}

void LevelUp::SelectPerk() {
    // Common 1, rare 2, epic 3, legendary 4.
    PerkLevels = static_cast<int>(PerkRarity) + 1;
    if (GameManager* run = Run()) {
        run->LevelUpDefender(DefenderType, PerkLevels);
    }
}

}  // namespace fg
