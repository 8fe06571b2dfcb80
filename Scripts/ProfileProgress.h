#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace fg {

class PreferenceStore;

// The numbers of a finished run that the profile keeps or the quests test.
struct FinishedRun {
    float gameTimeSeconds = 0;
    float totalDamageDealt = 0;
    int totalKills = 0;
    // The wave in which the fort fell.
    int waveNumber = 0;
    float totalDamageTaken = 0;
    float totalDamageRepaired = 0;
    int commonPerks = 0;
    int rarePerks = 0;
    int epicPerks = 0;
    int legendaryPerks = 0;
    int heroLevel = 1;
    int totalChampionHits = 0;
    int totalChampionThrows = 0;
};

namespace ProfileProgress {

// Adds the run to the all-time statistics. Sums wrap at 32 bits. A stored damage total that is
// not a decimal 32-bit integer is reported and kept as it is rather than overwritten.
void UpdateAllTimeStats(PreferenceStore& prefs, const FinishedRun& run);

// Raises the two single-run maxima, then unlocks the first still locked hero whose quest holds
// and returns its code; nothing when every quest is done or unmet. Run after the statistics,
// so stored totals already include this run.
std::optional<std::string_view> CheckQuests(PreferenceStore& prefs, const FinishedRun& run);

// The heroes the quests unlock, in unlock order.
std::vector<std::string_view> QuestHeroes();

}  // namespace ProfileProgress

}  // namespace fg
