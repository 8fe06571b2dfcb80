#pragma once

#include <vector>

#include "Scripts/WaveController.h"
#include "platform/core/Coroutine.h"
#include "platform/core/World.h"

namespace fg {

class GameManager;

// The run's waves: spawns each wave's enemies, waits for the field to clear, pays the miners,
// opens the perk phase and waits for it to end. It grows the waves and toughens the enemies as
// the run goes on. The run controller owns it and starts its sequence.
class WaveSpawner {
  public:
    explicit WaveSpawner(GameManager& run) : run_(run) {}

    // The scene's enemy templates; the spawn table's kind N is entry N.
    std::vector<Template> enemyTypes;
    EnemySpawnTable enemySpawnDict = BuildEnemySpawnTable();
    // Toughness of the enemies spawned now, as a multiplier of their templates'.
    float enemyBaseIncrease = 1;
    // A wave spawns its number plus this many enemies.
    int AdditionalEnemiesPerWave = 4;

    // The waves, one after another, for the run's whole length.
    Task WaveController();

  private:
    void StartWave();
    void GrantMinerRerolls();
    void ResetMeleeGuards();
    int ChooseEnemyToSpawn();
    void SpawnEnemy(int enemyToSpawn, float yLocation);

    GameManager& run_;
    float enemyIncrease = 1.08f;
    int upgradeEveryXWaves = 4;
    int nextWaveUpgrade = 5;
    int EnemiesSpawnedThisWave = 0;
    bool spawningEnemies = true;
};

}  // namespace fg
