#pragma once

#include <string>
#include <string_view>

#include "Scripts/HeroCodes.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {

// A preference key with its value type and the value a read gives while the key is absent.
template <class T>
struct ProfileKey {
    std::string_view name;
    T fallback;
};

// Keys built from a fixed prefix and an index or a hero code, joined without separator.
template <class T>
struct ProfileKeyFamily {
    std::string_view prefix;
    T fallback;

    std::string Name(std::string_view suffix) const {
        return std::string(prefix) + std::string(suffix);
    }
    std::string Name(int index) const { return Name(std::to_string(index)); }
};

using IntKey = ProfileKey<int>;
using FloatKey = ProfileKey<float>;
using StringKey = ProfileKey<std::string_view>;

// Everything the game remembers between runs and launches. Nothing is ever deleted; totals and
// maxima only grow, choices and score rows are replaced.
namespace ProfileKeys {

// Hero code of the chosen hero. The two analytics reads use "" instead of the default.
inline constexpr StringKey Character{"FG_Character", HeroCodes::kBase};
inline constexpr FloatKey MusicVolume{"FG_MusicVolume", 1.0f};
inline constexpr FloatKey SFXVolume{"FG_SFXVolume", 1.0f};
// The fast-forward speed last chosen, 1 to 3.
inline constexpr IntKey FastForward{"FG_FastForward", 1};
// 1 once the player opened the link; the rabbit's quest needs both.
inline constexpr IntKey OpenedDiscord{"FG_OpenedDiscord", 0};
inline constexpr IntKey OpenedTwitter{"FG_OpenedTwitter", 0};
// The server's date of the last daily run posted from this profile: later runs that day are
// practice.
inline constexpr StringKey DailyRunPosted{"FG_DailyRunPosted", ""};

// All-time statistics, added to at every game over.
inline constexpr IntKey StatsTotalGames{"FG_StatsTotalGames", 0};
inline constexpr IntKey StatsTotalGameTimeSeconds{"FG_StatsTotalGameTimeSeconds", 0};
// Decimal text of a 32-bit integer; the statistics card shows it as stored.
inline constexpr StringKey StatsTotalDamageDealt{"FG_StatsTotalDamageDealt", "0"};
inline constexpr IntKey StatsTotalKills{"FG_StatsTotalKills", 0};
inline constexpr IntKey StatsWavesPlayed{"FG_StatsWavesPlayed", 0};
inline constexpr IntKey StatsTotalDamageTaken{"FG_StatsTotalDamageTaken", 0};
inline constexpr IntKey StatsTotalDamageRepaired{"FG_StatsTotalDamageRepaired", 0};
inline constexpr IntKey StatsTotalCommonPerks{"FG_StatsTotalCommonPerks", 0};
inline constexpr IntKey StatsTotalRarePerks{"FG_StatsTotalRarePerks", 0};
inline constexpr IntKey StatsTotalEpicPerks{"FG_StatsTotalEpicPerks", 0};
inline constexpr IntKey StatsTotalLegendaryPerks{"FG_StatsTotalLegendaryPerks", 0};
// Best values of a single run, kept by the quest check.
inline constexpr IntKey StatsMaxWave{"FG_StatsMaxWave", 0};
inline constexpr IntKey StatsMaxDamageDealt{"FG_StatsMaxDamageDealt", 0};

// + hero code, for every hero but the base one "ib", which is always available. 1 = unlocked.
inline constexpr ProfileKeyFamily<int> Unlock{"FG_Unlock_", 0};

// The local score board's five rows, i = 0 to 4, row 0 the best.
inline constexpr int kScoreRows = 5;
inline constexpr ProfileKeyFamily<int> HiScore{"FG_HiScore", 0};
inline constexpr ProfileKeyFamily<std::string_view> HiScoreCharacter{"FG_HiScoreCharacter", ""};

// The legacy five-slot table, n = 1 to 5; it seeds the score rows while "highscore1" reads 0.
inline constexpr ProfileKeyFamily<int> LegacyHighscore{"highscore", 0};
inline constexpr ProfileKeyFamily<std::string_view> LegacyPlayer{"player", ""};

}  // namespace ProfileKeys

inline int Get(const PreferenceStore& prefs, IntKey key) {
    return prefs.GetInt(key.name, key.fallback);
}
inline float Get(const PreferenceStore& prefs, FloatKey key) {
    return prefs.GetFloat(key.name, key.fallback);
}
inline std::string Get(const PreferenceStore& prefs, StringKey key) {
    return prefs.GetString(key.name, key.fallback);
}
inline void Set(PreferenceStore& prefs, IntKey key, int value) {
    prefs.SetInt(key.name, value);
}
inline void Set(PreferenceStore& prefs, FloatKey key, float value) {
    prefs.SetFloat(key.name, value);
}
inline void Set(PreferenceStore& prefs, StringKey key, std::string_view value) {
    prefs.SetString(key.name, value);
}

inline int Get(const PreferenceStore& prefs, const ProfileKeyFamily<int>& family,
               std::string_view suffix) {
    return prefs.GetInt(family.Name(suffix), family.fallback);
}
inline void Set(PreferenceStore& prefs, const ProfileKeyFamily<int>& family,
                std::string_view suffix, int value) {
    prefs.SetInt(family.Name(suffix), value);
}

}  // namespace fg
