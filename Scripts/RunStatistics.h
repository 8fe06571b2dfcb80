#pragma once

namespace fg {

// What one run has counted, as the game-over panel, the profile's all-time totals, the run's
// analytics and the run report show it. Nothing counts once the fort has fallen.
struct RunStatistics {
    // Played time: only while unpaused at normal speed.
    float GameTimeSeconds = 0;
    int TotalKills = 0;
    float TotalDamageTaken = 0;
    float TotalDamageRepaired = 0;
    int TotalChampionThrows = 0;
    int TotalChampionHits = 0;
    float TotalDamageDealt = 0;
    // Perks taken, by rarity.
    int CommonPerks = 0;
    int RarePerks = 0;
    int EpicPerks = 0;
    int LegendaryPerks = 0;
};

}  // namespace fg
