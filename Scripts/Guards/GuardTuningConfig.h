#pragma once

// How the defenders and their shots act, as their logic tunes it.
namespace fg::GuardTuningConfig {

// A guard's buff halves the time between its attacks; with the ultimate buff its hits also add
// bleed and slow while the buff lasts.
inline constexpr float kBuffIntervalFactor = 0.5f;
inline constexpr int kUltimateBuffBleed = 5;
inline constexpr float kUltimateBuffSlow = 0.15f;

// Homing shots fly at this speed towards a live target; once it is gone they fly straight on,
// a sixth of their direction per fixed step, and vanish after their lifetime off screen.
inline constexpr float kHomingSpeed = 10;         // units per second
inline constexpr float kStraightStepDivisor = 6;  // straight flight: direction / 6 per fixed step
inline constexpr float kHomingSpinDegreesPerSecond = 180;
inline constexpr float kHomingLifetime = 10;
// A homing shot that meets another shot pushes it aside this hard.
inline constexpr float kHomingDeflectForce = 280;
// The homing snowball is lighter: its push only nudges.
inline constexpr float kHomingSnowballDeflectForce = 5;

// The lightning picture is drawn lying on its side: a quarter turn makes it strike downwards.
inline constexpr float kLightningStrikeTurnDegrees = 90;

// The miner slows the field every 3 to 6 whole seconds, so its rhythm cannot be timed.
inline constexpr int kMinerShortestUltimateWait = 3;
inline constexpr int kMinerLongestUltimateWaitExcluded = 7;

}  // namespace fg::GuardTuningConfig
