#pragma once

// How the interface's pieces look and respond, as their logic tunes it.
namespace fg::InterfaceTuningConfig {

// A pressed menu button grows a tenth, so the press shows under the finger.
inline constexpr float kPressedGrowth = 1.1f;

// The chosen hero on the selection screen stands a quarter larger than the others.
inline constexpr float kSelectedScale = 1.25f;
// Each hero has three level looks to page through, wrapping round at both ends.
inline constexpr int kLevelLooks = 3;

// Scores on the board are padded to five digits so the rows line up.
inline constexpr int kScoreDigits = 5;

}  // namespace fg::InterfaceTuningConfig
