/*
 * Writes the wave's remaining enemy count every frame and leaves the text untouched while no run
 * controller exists.
 */
#include "Scripts/UI/Game/WaveCount.h"

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/EnemiesLeftInWave.h"

namespace fg {

void WaveCount::OnFrame() {
    if (GameManager::control != nullptr && WaveCountText != nullptr) {
        WaveCountText->text = std::to_string(EnemiesLeftInWave(*GameManager::control));
    }
}

}  // namespace fg
