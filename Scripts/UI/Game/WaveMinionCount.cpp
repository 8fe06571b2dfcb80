/*
 * Shows the same enemies-left count but clears the label while the wave number is 0 or less, when
 * additional enemies alone would give a number.
 */
#include "Scripts/UI/Game/WaveMinionCount.h"

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/EnemiesLeftInWave.h"

namespace fg {

void WaveMinionCount::OnFrame() {
    if (_GameManager == nullptr || MinionCount == nullptr) {
        return;
    }
    MinionCount->text = _GameManager->WaveNumber <= 0
                            ? std::string()
                            : std::to_string(EnemiesLeftInWave(*_GameManager));
}

}  // namespace fg
