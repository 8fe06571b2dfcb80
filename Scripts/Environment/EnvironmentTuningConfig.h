#pragma once

// How the sky's clouds drift, as their logic tunes it.
namespace fg::EnvironmentTuningConfig {

// A cloud that has drifted off the left edge is replaced by a new one entering beyond the right
// edge, both far enough out that the swap never shows.
inline constexpr float kCloudLeaveX = -13;
inline constexpr float kCloudEnterX = 23;
// New clouds enter at a whole-unit height from 8 up to 10, above the field.
inline constexpr int kCloudLowestY = 8;
inline constexpr int kCloudHighestYExcluded = 11;
// Each cloud varies its speed and size by up to this much, so no two drift alike.
inline constexpr float kCloudJitter = 0.1f;

}  // namespace fg::EnvironmentTuningConfig
