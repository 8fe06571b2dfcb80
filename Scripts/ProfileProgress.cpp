/*
 * Folds a finished run into the stored profile and unlocks heroes from it. Totals are read, added
 * to and written back, so an absent key starts from its fallback. CheckQuests walks an ordered
 * table whose tests read stored values, the run itself or neither, and unlocks at most one hero
 * per call.
 */
#include "Scripts/ProfileProgress.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/HeroCodes.h"
#include "Scripts/ProfileKeys.h"
#include "platform/util/Log.h"
#include "platform/util/Numeric.h"

namespace fg::ProfileProgress {

namespace {

// Two's-complement addition: totals wrap instead of overflowing into undefined behaviour.
int WrappingAdd(int a, int b) {
    // Unsigned addition is defined to wrap, unlike signed: 2147483647 plus 1 becomes -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void Add(PreferenceStore& prefs, IntKey key, int amount) {
    Set(prefs, key, WrappingAdd(Get(prefs, key), amount));
}

std::optional<int> ParseInt32(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12a" is refused even though 12 was parsed. Empty text,
    // a leading space or plus sign, and values outside the int range such as "2147483648" fail as
    // well.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void AddDamageDealt(PreferenceStore& prefs, int amount) {
    std::string stored = Get(prefs, ProfileKeys::StatsTotalDamageDealt);
    std::optional<int> total = ParseInt32(stored);
    if (!total) {
        log::Warn(
            "the stored damage total '{}' under {} is not a whole number; it is left as it is and "
            "this run's {} damage is not added",
            stored, ProfileKeys::StatsTotalDamageDealt.name, amount);
        return;
    }
    Set(prefs, ProfileKeys::StatsTotalDamageDealt, std::to_string(WrappingAdd(*total, amount)));
}

// Writes even when the stored value is already higher, so the key exists afterwards.
void RaiseTo(PreferenceStore& prefs, IntKey key, int value) {
    Set(prefs, key, std::max(Get(prefs, key), value));
}

struct Quest {
    std::string_view hero;
    std::function<bool(const PreferenceStore&, const FinishedRun&)> met;
};

// The first test avoids dividing by zero and makes a run without throws fail. Nine hits in ten
// throws pass, 89 in 100 do not.
bool AccurateEnough(const FinishedRun& run) {
    if (run.totalChampionThrows <= 0) {
        return false;
    }
    float accuracy =
        static_cast<float>(run.totalChampionHits) / static_cast<float>(run.totalChampionThrows);
    return accuracy >= 0.9f;
}

// In unlock order; the first locked hero whose quest holds is the one unlocked.
const std::vector<Quest>& Quests() {
    using namespace ProfileKeys;
    // Built on the first call and shared afterwards. The order matters: the first entry's test is
    // true for any run, so while that hero is locked no later one can be unlocked.
    static const std::vector<Quest> quests = {
        {HeroCodes::kCat, [](const PreferenceStore&, const FinishedRun&) { return true; }},
        {HeroCodes::kRabbit,
         [](const PreferenceStore& p, const FinishedRun&) {
             return Get(p, OpenedDiscord) == 1 && Get(p, OpenedTwitter) == 1;
         }},
        {HeroCodes::kFrog,
         [](const PreferenceStore& p, const FinishedRun&) { return Get(p, StatsMaxWave) >= 20; }},
        {HeroCodes::kNinja, [](const PreferenceStore& p,
                               const FinishedRun&) { return Get(p, StatsTotalEpicPerks) >= 100; }},
        {HeroCodes::kTrop,
         [](const PreferenceStore& p, const FinishedRun&) {
             return Get(p, StatsTotalLegendaryPerks) >= 100;
         }},
        {HeroCodes::kSpider,
         [](const PreferenceStore&, const FinishedRun& r) { return r.heroLevel >= 25; }},
        {HeroCodes::kCyclops, [](const PreferenceStore& p,
                                 const FinishedRun&) { return Get(p, StatsTotalKills) >= 10000; }},
        {HeroCodes::kMecha,
         [](const PreferenceStore&, const FinishedRun& r) {
             return r.waveNumber >= 15 && AccurateEnough(r);
         }},
        {HeroCodes::kGhost,
         [](const PreferenceStore&, const FinishedRun& r) {
             return r.heroLevel == 1 && r.waveNumber >= 20;
         }},
    };
    return quests;
}

}  // namespace

void UpdateAllTimeStats(PreferenceStore& prefs, const FinishedRun& run) {
    using namespace ProfileKeys;
    Add(prefs, StatsTotalGames, 1);
    // The float amounts become whole numbers run by run before they are added, so fractions do not
    // build up across runs.
    Add(prefs, StatsTotalGameTimeSeconds, Truncate(run.gameTimeSeconds));
    AddDamageDealt(prefs, Truncate(run.totalDamageDealt));
    Add(prefs, StatsTotalKills, run.totalKills);
    // The wave in which the fort fell does not count as played.
    Add(prefs, StatsWavesPlayed, WrappingAdd(run.waveNumber, -1));
    Add(prefs, StatsTotalDamageTaken, Truncate(run.totalDamageTaken));
    Add(prefs, StatsTotalDamageRepaired, Truncate(run.totalDamageRepaired));
    Add(prefs, StatsTotalCommonPerks, run.commonPerks);
    Add(prefs, StatsTotalRarePerks, run.rarePerks);
    Add(prefs, StatsTotalEpicPerks, run.epicPerks);
    Add(prefs, StatsTotalLegendaryPerks, run.legendaryPerks);
}

std::optional<std::string_view> CheckQuests(PreferenceStore& prefs, const FinishedRun& run) {
    // The maxima go first because a quest reads StatsMaxWave: a run that reaches wave 20 for the
    // first time can meet it at once.
    RaiseTo(prefs, ProfileKeys::StatsMaxWave, run.waveNumber);
    RaiseTo(prefs, ProfileKeys::StatsMaxDamageDealt, Truncate(run.totalDamageDealt));
    for (const Quest& quest : Quests()) {
        // Any nonzero value counts as unlocked, and such a hero's test is not called.
        if (Get(prefs, ProfileKeys::Unlock, quest.hero) != 0 || !quest.met(prefs, run)) {
            continue;
        }
        Set(prefs, ProfileKeys::Unlock, quest.hero, 1);
        // Other quests met by this run wait for a later call. Those that read stored totals or
        // maxima can still pass then, but those that read the run, such as heroLevel of at least
        // 25, must be met again.
        return quest.hero;
    }
    return std::nullopt;
}

std::vector<std::string_view> QuestHeroes() {
    std::vector<std::string_view> heroes;
    for (const Quest& quest : Quests()) {
        heroes.push_back(quest.hero);
    }
    return heroes;
}

}  // namespace fg::ProfileProgress
