#include "Scripts/WaveController.h"

#include <algorithm>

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

namespace {

struct WaveRange {
    int firstWave;
    int lastWave;
    SpawnWeights weights;
};

// Index 0 is the commonest kind; the rare kinds 3 to 5 join from wave 10 on.
const std::vector<WaveRange>& SpawnWeightRanges() {
    static const std::vector<WaveRange> ranges{
        {1, 3, {{0, 1}}},
        {4, 6, {{0, 7}, {1, 3}}},
        {7, 9, {{0, 5}, {1, 3}, {2, 2}}},
        {10, 12, {{0, 40}, {1, 30}, {2, 25}, {3, 5}}},
        {13, 15, {{0, 30}, {1, 30}, {2, 30}, {3, 5}, {4, 5}}},
        {16, 24, {{0, 35}, {1, 25}, {2, 25}, {3, 5}, {4, 5}, {5, 5}}},
    };
    return ranges;
}

}  // namespace

EnemySpawnTable BuildEnemySpawnTable() {
    EnemySpawnTable table;
    for (const WaveRange& range : SpawnWeightRanges()) {
        for (int wave = range.firstWave; wave <= range.lastWave; ++wave) {
            table.emplace(wave, range.weights);
        }
    }
    return table;
}

std::optional<int> EnemyIndexForDraw(const SpawnWeights& weights, int draw) {
    int runningSum = 0;
    for (const auto& [index, weight] : weights) {
        runningSum += weight;
        if (runningSum > draw) {
            return index;
        }
    }
    return std::nullopt;
}

int ChooseEnemyIndex(const EnemySpawnTable& table, int waveNumber, int enemyTypeCount,
                     Random& random) {
    auto it = table.find(waveNumber);
    if (it == table.end()) {
        it = table.find(static_cast<int>(table.size()) - 1);
    }
    if (it != table.end()) {
        int total = 0;
        for (const auto& entry : it->second) {
            total += entry.second;
        }
        if (total > 0) {
            int draw = random.Range(0, total);
            if (auto index = EnemyIndexForDraw(it->second, draw)) {
                return *index;
            }
        }
    }
    return random.Range(0, enemyTypeCount);
}

std::pair<float, float> SpawnIntervalBounds(int wave) {
    float tenths = 0.1f * static_cast<float>(wave);
    return {std::max(1.0f - tenths, 0.1f), std::max(3.0f - tenths, 0.3f)};
}

void GameManager::InitEnemySpawnDict() {
    enemySpawnDict = BuildEnemySpawnTable();
}

Task GameManager::WaveController() {
    if (!spawningEnemies) {
        co_return;
    }
    co_await WaitSeconds{GameConfig::kFirstWaveDelay};
    while (true) {
        StartWave();
        const int wave = WaveNumber;
        co_await WaitSeconds{GameConfig::kPreSpawnDelay};

        while (EnemiesSpawnedThisWave < wave + AdditionalEnemiesPerWave) {
            while (paused) {
                co_await WaitSeconds{GameConfig::kPausedSpawnPoll};
            }
            int enemy = ChooseEnemyToSpawn();
            SpawnEnemy(enemy, world().random().Range(GameConfig::kEnemySpawnMinY,
                                                     GameConfig::kEnemySpawnMaxY));
            EnemiesSpawnedThisWave += 1;
            auto [shortest, longest] = SpawnIntervalBounds(wave);
            co_await WaitSeconds{world().random().Range(shortest, longest)};
        }

        while (!currentEnemies.empty()) {
            co_await WaitSeconds{GameConfig::kClearPoll};
        }
        GrantMinerRerolls();
        SelectPerk();
        while (paused) {
            co_await WaitSeconds{GameConfig::kPerkPoll};
        }
        ResetMeleeGuards();

        if (!spawningEnemies) {
            co_return;
        }
        co_await WaitSeconds{GameConfig::kBetweenWavesDelay};
    }
}

void GameManager::StartWave() {
    WaveNumber += 1;
    const int wave = WaveNumber;
    AdditionalEnemiesPerWave +=
        Utils::RoundProduct(static_cast<float>(wave), GameConfig::kWaveGrowthFactor);
    if (hooks.newWave) {
        hooks.newWave(wave);
    }
    EnemiesSpawnedThisWave = 0;
    EnemiesKilledThisWave = 0;
    if (wave > GameConfig::kEveryWaveStepsAfter || wave == nextWaveUpgrade) {
        nextWaveUpgrade = nextWaveUpgrade + upgradeEveryXWaves;
        upgradeEveryXWaves = upgradeEveryXWaves - 1;
        enemyBaseIncrease = enemyBaseIncrease * enemyIncrease;
        enemyIncrease = enemyIncrease + GameConfig::kEnemyIncreaseStep;
    }
    Trace(world(), "wave_start",
          {{"wave", wave},
           {"size", wave + AdditionalEnemiesPerWave},
           {"enemyBaseIncrease", enemyBaseIncrease},
           {"additionalEnemiesPerWave", AdditionalEnemiesPerWave}});
}

void GameManager::GrantMinerRerolls() {
    const Miner* first =
        Miners.empty() || !Miners.front() ? nullptr : Miners.front()->GetComponent<Miner>();
    if (first == nullptr) {
        return;
    }
    // All miners share one level, so this is the sum of their levels.
    const int paid = static_cast<int>(Miners.size()) * first->Level;
    Rerolls += paid;
    Trace(world(), "miner_rerolls", {{"miners", static_cast<int>(Miners.size())}, {"paid", paid}});
}

void GameManager::ResetMeleeGuards() {
    for (const ObjectRef& guard : MeleeGuards) {
        if (auto* melee = guard ? guard->GetComponent<MeleeGuard>() : nullptr) {
            melee->ResetAfterWave();
        }
    }
}

int GameManager::ChooseEnemyToSpawn() {
    return ChooseEnemyIndex(enemySpawnDict, WaveNumber, static_cast<int>(enemyTypes.size()),
                            world().random());
}

void GameManager::SpawnEnemy(int enemyToSpawn, float yLocation) {
    if (enemyToSpawn < 0 || enemyToSpawn >= static_cast<int>(enemyTypes.size())) {
        log::Warn(
            "the spawn table asks for enemy kind {} but the run controller has {} enemy templates; "
            "nothing spawned",
            enemyToSpawn, enemyTypes.size());
        return;
    }
    const Template& kind = enemyTypes[static_cast<std::size_t>(enemyToSpawn)];
    GameObject& enemy = world().Instantiate(kind, {GameConfig::kEnemySpawnX, yLocation, 0});
    enemy.SetName(kind.name);
    currentEnemies.emplace_back(enemy);
    const auto* enemyScript = enemy.GetComponent<BaseEnemy>();
    Trace(world(), "spawn",
          {{"target", enemy.id()},
           {"wave", WaveNumber},
           {"kind", enemyToSpawn},
           {"name", kind.name},
           {"x", enemy.position().x},
           {"y", enemy.position().y},
           {"maxHealth", enemyScript != nullptr ? enemyScript->maxHealth : 0.0f}});
}

GameObject* GameManager::GetRandomEnemy() {
    if (currentEnemies.empty()) {
        return nullptr;
    }
    int index = world().random().Range(0, static_cast<int>(currentEnemies.size()));
    GameObject* enemy = currentEnemies[static_cast<std::size_t>(index)].get();
    if (enemy != nullptr && enemy->position().x > GameConfig::kFieldEntryX) {
        return enemy;
    }
    return nullptr;
}

}  // namespace fg
