#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fg {

// Scopes the two enumerations that the whole run shares.
struct Types {
    // Everything a perk can summon, level up or upgrade.
    enum class Defenders : std::int32_t {
        Champion = 0,
        Attacker = 1,
        Tank = 2,
        Gunner = 3,
        Stomper = 4,
        Cleric = 5,
        Mage = 6,
        Carpenter = 7,
        Miner = 8,
        Castle = 9,
    };

    enum class PerkRarity : std::int32_t {
        Common = 0,
        Rare = 1,
        Epic = 2,
        Legendary = 3,
    };
};

// The single argument of a "TakeDamage" message to an enemy, copied by value.
struct TakeDamageArgs {
    float damage = 0;
    std::string causeOfDamage;
};

// Damage-cause keys (case-sensitive). Damage sources send only the four hit keys; the dying
// enemy derives the other five from the hit key and its own state when it credits the kill.
namespace DamageCause {
inline constexpr std::string_view ChampionDamage = "ChampionDamage";
inline constexpr std::string_view PoisonDamage = "PoisonDamage";
inline constexpr std::string_view GuardDamage = "GuardDamage";
inline constexpr std::string_view ChampionWithPoisonApplied = "ChampionWithPoisonApplied";
inline constexpr std::string_view GuardWithPoisonApplied = "GuardWithPoisonApplied";
inline constexpr std::string_view ChampionWithSlowApplied = "ChampionWithSlowApplied";
inline constexpr std::string_view GuardWithSlowApplied = "GuardWithSlowApplied";
inline constexpr std::string_view Explosion = "Explosion";
inline constexpr std::string_view Enraged = "Enraged";
}  // namespace DamageCause

struct ScoreMultiplierEntry {
    std::string_view cause;
    float multiplier;
};

// What a killing blow of each cause pays per point of the enemy's worth.
inline constexpr std::array<ScoreMultiplierEntry, 9> kScoreMultipliers{{
    {DamageCause::ChampionDamage, 1.0f},
    {DamageCause::PoisonDamage, 0.25f},
    {DamageCause::GuardDamage, 0.75f},
    {DamageCause::ChampionWithPoisonApplied, 0.8f},
    {DamageCause::GuardWithPoisonApplied, 0.7f},
    {DamageCause::ChampionWithSlowApplied, 0.9f},
    {DamageCause::GuardWithSlowApplied, 0.7f},
    {DamageCause::Explosion, 0.4f},
    {DamageCause::Enraged, 0.0f},
}};

}  // namespace fg
