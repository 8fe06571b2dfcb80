/*
 * Shows the same remaining-enemy count as WaveCount, refreshed every frame, but blanks the label
 * while the wave number is zero or below.
 */
#include "Scripts/UI/Game/WaveMinionCount.h"

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/EnemiesLeftInWave.h"

namespace fg {

void WaveMinionCount::OnFrame() {
    if (GameManager::control == nullptr || MinionCount == nullptr) {
        return;
    }
    MinionCount->text = GameManager::control->WaveNumber <= 0
                            ? std::string()
                            : std::to_string(EnemiesLeftInWave(*GameManager::control));
}

}  // namespace fg
