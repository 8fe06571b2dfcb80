/*
 * Decides what a wave spawns and how long to wait between spawns. The ranges are expanded into one
 * table entry per wave, and ChooseEnemyIndex looks up the wave's entry, draws a number and lets
 * EnemyIndexForDraw map it to an index. Nothing is kept between calls except the constant ranges
 * and the caller's random generator.
 */
#include "Scripts/WaveController.h"

#include <algorithm>
#include <vector>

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
    // With weights 7 and 3, draws 0 to 6 give index 0, draws 7 to 9 give index 1, and 10 gives
    // none.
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
        // For the built table of 24 waves this is key 23, so wave 25 onwards draws with the
        // weights of waves 16 to 24.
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
    // Wave 5 waits 0.5 to 2.5 s; the lower bound stops falling at wave 9, the upper at wave 27.
    float tenths = 0.1f * static_cast<float>(wave);
    return {std::max(1.0f - tenths, 0.1f), std::max(3.0f - tenths, 0.3f)};
}

}  // namespace fg
