#pragma once

// How the perk draw behaves, as its logic tunes it.
namespace fg::PerkTuningConfig {

// The rarity draw stops growing at this wave plus rarity bonus.
inline constexpr int kMaxRarityLevel = 19;

}  // namespace fg::PerkTuningConfig
