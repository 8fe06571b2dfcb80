#pragma once

#include <map>
#include <optional>
#include <utility>

namespace fg {

class Random;

// Enemy index (into the run controller's enemy templates) -> weight; the weighted draw walks the
// entries in ascending index.
using SpawnWeights = std::map<int, int>;
// Wave number -> the weights of that wave.
using EnemySpawnTable = std::map<int, SpawnWeights>;

// Waves 1 to 24, each with its own weights; later waves reuse an existing entry.
EnemySpawnTable BuildEnemySpawnTable();

// The first index whose running weight exceeds `draw`; none when `draw` reaches the total.
std::optional<int> EnemyIndexForDraw(const SpawnWeights& weights, int draw);

// The next enemy index for `waveNumber`. A wave without an entry uses the entry keyed one below
// the table's size; a total weight of 0 falls back to a uniform draw over `enemyTypeCount`.
int ChooseEnemyIndex(const EnemySpawnTable& table, int waveNumber, int enemyTypeCount,
                     Random& random);

// The range of the random wait after each spawn of `wave`, in seconds: {lower, upper}.
std::pair<float, float> SpawnIntervalBounds(int wave);

}  // namespace fg
