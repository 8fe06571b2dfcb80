#include "Scripts/UI/GameOverUIManager.h"

#include <string>
#include <utility>

#include "Scripts/GameManager.h"
#include "Scripts/Utils.h"
#include "platform/util/Format.h"
#include "platform/util/Numeric.h"

namespace fg {

namespace {

void SetText(RichLabel* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

void Show(GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Hits per throw in percent with two decimals. Without a throw there is no rate to show; 0.00%
// reads as "nothing hit" rather than a broken number.
std::string Accuracy(int hits, int throws) {
    float percent = throws > 0 ? static_cast<float>(hits) / static_cast<float>(throws) * 100.0f : 0;
    return FormatF(percent, 2) + "%";
}

std::string Whole(float value) {
    return std::to_string(Truncate(value));
}

}  // namespace

void GameOverUIManager::OnFirstActive() {
    if (GameManager::control == nullptr) {
        return;
    }
    const GameManager& run = *GameManager::control;
    SetText(TextStatsTime, Utils::ConvertSecondsToString(run.stats.GameTimeSeconds, false));
    // The wave in which the fort fell was not survived.
    SetText(TextStatsWave, std::to_string(run.WaveNumber - 1));
    SetText(TextStatsCastleDamage, Whole(run.stats.TotalDamageTaken));
    SetText(TextStatsAccuracy,
            Accuracy(run.stats.TotalChampionHits, run.stats.TotalChampionThrows));
    SetText(TextStatsEnemies, std::to_string(run.stats.TotalKills));
    SetText(TextStatsDamage, Whole(run.stats.TotalDamageDealt));
    SetText(TextStatsPerksCommon, std::to_string(run.stats.CommonPerks));
    SetText(TextStatsPerksRare, std::to_string(run.stats.RarePerks));
    SetText(TextStatsPerksEpic, std::to_string(run.stats.EpicPerks));
    SetText(TextStatsPerksLegendary, std::to_string(run.stats.LegendaryPerks));
}

void GameOverUIManager::OpenScoreboard() {
    Show(Scoreboard, true);
    Show(Stats, false);
}

void GameOverUIManager::OpenStats() {
    Show(Scoreboard, false);
    Show(Stats, true);
}

}  // namespace fg
