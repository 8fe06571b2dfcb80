/*
 * Copies a run's counters out of the GameManager and its stats into a JSON object and returns it
 * as text. The ordered JSON type keeps keys in the order they are assigned here, so moving a line
 * moves its key in the output. The run is only read.
 */
#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Leaderboard.h"
#include "platform/core/World.h"

namespace fg::app {

std::string RunReport(const GameManager& run, long frames) {
    nlohmann::ordered_json report;
    report["frames"] = frames;
    report["gameOver"] = run.isGameOver();
    report["score"] = run.Score;
    report["wave"] = run.WaveNumber;
    report["kills"] = run.stats.TotalKills;
    report["gameTimeSeconds"] = run.stats.GameTimeSeconds;
    report["fortHealth"] = run.FortHealth;
    report["maxFortHealth"] = run.MaxFortHealth;
    report["fortMaterial"] = run.FortMaterial;
    report["rerolls"] = run.Rerolls;
    report["totalDamageTaken"] = run.stats.TotalDamageTaken;
    report["totalDamageRepaired"] = run.stats.TotalDamageRepaired;
    report["totalDamageDealt"] = run.stats.TotalDamageDealt;
    report["championThrows"] = run.stats.TotalChampionThrows;
    report["championHits"] = run.stats.TotalChampionHits;
    report["perks"] = {{"common", run.stats.CommonPerks},
                       {"rare", run.stats.RarePerks},
                       {"epic", run.stats.EpicPerks},
                       {"legendary", run.stats.LegendaryPerks}};
    // The local top five as the run left it, so runs in a row can be checked from outside.
    if (const PreferenceStore* prefs = run.world().services().prefs) {
        // Starts as an explicit array, so an empty board is written as [] and not null. With no
        // preference store the localScores key is left out altogether.
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const ScoreRow& row : Leaderboard::ReadLocalRows(*prefs)) {
            rows.push_back({{"score", row.score}, {"hero", row.characterCode}});
        }
        report["localScores"] = rows;
    }
    // Without an indent argument dump writes everything on one line.
    return report.dump();
}

}  // namespace fg::app
