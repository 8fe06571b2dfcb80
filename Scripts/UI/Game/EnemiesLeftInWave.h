#pragma once

#include "Scripts/GameManager.h"

namespace fg {

// A wave spawns WaveNumber + AdditionalEnemiesPerWave enemies and counts every one removed.
inline int EnemiesLeftInWave(const GameManager& run) {
    return run.WaveNumber + run.waves.AdditionalEnemiesPerWave - run.EnemiesKilledThisWave;
}

}  // namespace fg
