/*
 * Runs the waves as one coroutine that sleeps between steps and polls the run's state instead of
 * being called back. Each round goes through StartWave, a spawn loop, a wait for an empty field,
 * the miners' pay, the perk phase and the melee reset. The wave number, the enemy list and the
 * pause flag live in the run controller and are shared with it, while the growth and toughness
 * figures here carry over from wave to wave.
 */
#include "Scripts/WaveSpawner.h"

#include "Scripts/Enemies/BaseEnemy.h"
#include "Scripts/GameConfig.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Utils.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"

namespace fg {

Task WaveSpawner::WaveController() {
    if (!spawningEnemies) {
        co_return;
    }
    co_await WaitSeconds{GameConfig::kFirstWaveDelay};
    while (true) {
        StartWave();
        const int wave = run_.WaveNumber;
        co_await WaitSeconds{GameConfig::kPreSpawnDelay};

        while (EnemiesSpawnedThisWave < wave + AdditionalEnemiesPerWave) {
            // Checked before each spawn, so a pause that begins during the wait below holds back
            // the next enemy.
            while (run_.paused) {
                co_await WaitSeconds{GameConfig::kPausedSpawnPoll};
            }
            int enemy = ChooseEnemyToSpawn();
            SpawnEnemy(enemy, run_.world().random().Range(GameConfig::kEnemySpawnMinY,
                                                          GameConfig::kEnemySpawnMaxY));
            // Counted even when SpawnEnemy refuses the kind, so a missing template makes the wave
            // smaller but cannot keep this loop from ending.
            EnemiesSpawnedThisWave += 1;
            auto [shortest, longest] = SpawnIntervalBounds(wave);
            co_await WaitSeconds{run_.world().random().Range(shortest, longest)};
        }

        // SpawnEnemy only appends to this list; the wave is over once the rest of the run has
        // emptied it.
        while (!run_.currentEnemies.empty()) {
            co_await WaitSeconds{GameConfig::kClearPoll};
        }
        // Paid before the perk phase opens, so the new rerolls are already counted when it starts.
        GrantMinerRerolls();
        run_.SelectPerk();
        // Relies on the run being paused by the time SelectPerk returns; otherwise the sequence
        // goes straight on.
        while (run_.paused) {
            co_await WaitSeconds{GameConfig::kPerkPoll};
        }
        ResetMeleeGuards();

        if (!spawningEnemies) {
            co_return;
        }
        co_await WaitSeconds{GameConfig::kBetweenWavesDelay};
    }
}

void WaveSpawner::StartWave() {
    run_.WaveNumber += 1;
    const int wave = run_.WaveNumber;
    // Adds to the earlier waves' growth, so this must run exactly once per wave.
    AdditionalEnemiesPerWave +=
        Utils::RoundProduct(static_cast<float>(wave), GameConfig::kWaveGrowthFactor);
    // The hook sees the new wave number, but the toughness and the spawn and kill counts are still
    // those of the wave before.
    if (run_.hooks.newWave) {
        run_.hooks.newWave(wave);
    }
    EnemiesSpawnedThisWave = 0;
    run_.EnemiesKilledThisWave = 0;
    // Until the threshold is passed, steps fall on waves 5, 9, 12, 14 and 15, as the gap shrinks
    // from 4 to 0. After that the equality no longer matches, and only the threshold brings
    // further steps.
    if (wave > GameConfig::kEveryWaveStepsAfter || wave == nextWaveUpgrade) {
        nextWaveUpgrade = nextWaveUpgrade + upgradeEveryXWaves;
        upgradeEveryXWaves = upgradeEveryXWaves - 1;
        // Uses the factor before it grows: the first step gives 1 x 1.08, and the larger factor
        // applies from the next step.
        enemyBaseIncrease = enemyBaseIncrease * enemyIncrease;
        enemyIncrease = enemyIncrease + GameConfig::kEnemyIncreaseStep;
    }
    Trace(run_.world(), "wave_start",
          {{"wave", wave},
           {"size", wave + AdditionalEnemiesPerWave},
           {"enemyBaseIncrease", enemyBaseIncrease},
           {"additionalEnemiesPerWave", AdditionalEnemiesPerWave}});
}

void WaveSpawner::GrantMinerRerolls() {
    const std::vector<ObjectRef>& miners = run_.roster.group(DefenderGroup::Miners);
    const Miner* first =
        miners.empty() || !miners.front() ? nullptr : miners.front()->GetComponent<Miner>();
    if (first == nullptr) {
        return;
    }
    // All miners share one level, so this is the sum of their levels.
    const int paid = static_cast<int>(miners.size()) * first->Level;
    // Three miners at level 2 pay 6 rerolls.
    run_.Rerolls += paid;
    Trace(run_.world(), "miner_rerolls",
          {{"miners", static_cast<int>(miners.size())}, {"paid", paid}});
}

void WaveSpawner::ResetMeleeGuards() {
    for (const ObjectRef& guard : run_.roster.group(DefenderGroup::Melee)) {
        if (auto* melee = guard ? guard->GetComponent<MeleeGuard>() : nullptr) {
            melee->ResetAfterWave();
        }
    }
}

int WaveSpawner::ChooseEnemyToSpawn() {
    return ChooseEnemyIndex(enemySpawnDict, run_.WaveNumber, static_cast<int>(enemyTypes.size()),
                            run_.world().random());
}

void WaveSpawner::SpawnEnemy(int enemyToSpawn, float yLocation) {
    // The weighted draw ignores how many templates exist: the built table asks for kinds up to 5,
    // which needs six of them.
    if (enemyToSpawn < 0 || enemyToSpawn >= static_cast<int>(enemyTypes.size())) {
        log::Warn(
            "the spawn table asks for enemy kind {} but the run controller has {} enemy templates; "
            "nothing spawned",
            enemyToSpawn, enemyTypes.size());
        return;
    }
    const Template& kind = enemyTypes[static_cast<std::size_t>(enemyToSpawn)];
    GameObject& enemy = run_.world().Instantiate(kind, {GameConfig::kEnemySpawnX, yLocation, 0});
    enemy.SetName(kind.name);
    run_.currentEnemies.emplace_back(enemy);
    const auto* enemyScript = enemy.GetComponent<BaseEnemy>();
    Trace(run_.world(), "spawn",
          {{"target", enemy.id()},
           {"wave", run_.WaveNumber},
           {"kind", enemyToSpawn},
           {"name", kind.name},
           {"x", enemy.position().x},
           {"y", enemy.position().y},
           {"maxHealth", enemyScript != nullptr ? enemyScript->maxHealth : 0.0f}});
}

}  // namespace fg
