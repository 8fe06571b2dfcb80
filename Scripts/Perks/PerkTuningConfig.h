#pragma once

// How the perk draw behaves, as its logic tunes it.
namespace fg::PerkTuningConfig {

// The rarity draw stops growing at this wave plus rarity bonus.
inline constexpr int kMaxRarityLevel = 19;
// Each level of the draw (wave plus rarity bonus) moves this many percent of the cards from
// common to the rarer three: by level 19 (95 %) a common card is a rarity itself.
inline constexpr float kRarerPercentPerLevel = 5;
// Of those, rare takes this many, epic this many, and legendary the rest (1 a level), so the
// rarer a card the slower its share grows.
inline constexpr float kRarePercentPerLevel = 2.5f;
inline constexpr float kEpicPercentPerLevel = 1.5f;

}  // namespace fg::PerkTuningConfig
