/*
 * Reads the stored totals in one pass and writes each as text to its label. Labels that are not
 * set are skipped.
 */
#include "Scripts/UI/Menu/AllTimeStats.h"

#include <string>
#include <utility>

#include "Scripts/ProfileKeys.h"
#include "Scripts/Utils.h"
#include "platform/core/World.h"

namespace fg {

namespace {

// With no store the key's fallback is used, converted to the type Get returns so that both
// branches agree. The Get inside decltype is never evaluated, so a null store is not dereferenced
// there.
template <class Key>
auto Read(const PreferenceStore* prefs, Key key) {
    return prefs != nullptr ? Get(*prefs, key) : decltype(Get(*prefs, key))(key.fallback);
}

}  // namespace

void AllTimeStats::OnFirstActive() {
    const PreferenceStore* prefs = world().services().prefs;
    namespace k = ProfileKeys;
    auto write = [](RichLabel* label, std::string text) {
        if (label != nullptr) {
            label->text = std::move(text);
        }
    };
    auto total = [prefs](IntKey key) { return std::to_string(Read(prefs, key)); };
    write(TextTime, Utils::ConvertSecondsToString(
                        static_cast<float>(Read(prefs, k::StatsTotalGameTimeSeconds)), true));
    // This total is passed on without to_string because it is already read as text, unlike the
    // integer counters below.
    write(TextDamageDealt, Read(prefs, k::StatsTotalDamageDealt));
    write(TextEnemies, total(k::StatsTotalKills));
    write(TextWaves, total(k::StatsWavesPlayed));
    write(TextCastleDamage, total(k::StatsTotalDamageTaken));
    write(TextCastleRepairs, total(k::StatsTotalDamageRepaired));
    write(TextPerksCommon, total(k::StatsTotalCommonPerks));
    write(TextPerksRare, total(k::StatsTotalRarePerks));
    write(TextPerksEpic, total(k::StatsTotalEpicPerks));
    write(TextPerksLegendary, total(k::StatsTotalLegendaryPerks));
}

}  // namespace fg
