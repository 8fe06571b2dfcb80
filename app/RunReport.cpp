#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include "Scripts/GameManager.h"

namespace fg::app {

std::string RunReport(const GameManager& run, long frames) {
    nlohmann::ordered_json report;
    report["frames"] = frames;
    report["gameOver"] = run.isGameOver();
    report["score"] = run.Score;
    report["wave"] = run.WaveNumber;
    report["kills"] = run.TotalKills;
    report["gameTimeSeconds"] = run.GameTimeSeconds;
    report["fortHealth"] = run.FortHealth;
    report["maxFortHealth"] = run.MaxFortHealth;
    report["fortMaterial"] = run.FortMaterial;
    report["rerolls"] = run.Rerolls;
    report["totalDamageTaken"] = run.TotalDamageTaken;
    report["totalDamageRepaired"] = run.TotalDamageRepaired;
    report["totalDamageDealt"] = run.TotalDamageDealt;
    report["championThrows"] = run.TotalChampionThrows;
    report["championHits"] = run.TotalChampionHits;
    report["perks"] = {{"common", run.CommonPerks},
                       {"rare", run.RarePerks},
                       {"epic", run.EpicPerks},
                       {"legendary", run.LegendaryPerks}};
    return report.dump();
}

}  // namespace fg::app
