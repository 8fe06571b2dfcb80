/*
 * Adds kStep per pick until bonus plus wave reaches kRarityCap: bonus 3 passes at wave 15, not 16.
 */
#include "Scripts/Perks/Perks/RarityBuff.h"

#include "Scripts/GameManager.h"

namespace fg {

bool RarityBuff::RequirementsMet() const {
    GameManager* run = Run();
    return run != nullptr && run->RarityBuff + run->WaveNumber < kRarityCap;
}

void RarityBuff::SelectPerk() {
    if (GameManager* run = Run()) {
        run->RarityBuff += kStep;
    }
}

}  // namespace fg
