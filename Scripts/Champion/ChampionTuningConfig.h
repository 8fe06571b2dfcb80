#pragma once

// How the hero and its snowballs act, as their logic tunes it.
namespace fg::ChampionTuningConfig {

// Side snowballs of a scattershot land this far left and right of the pointer on the screen,
// whatever the screen's size, and deal half the middle one's damage: three hits must not make
// the scattershot worth three heroes.
inline constexpr float kScatterPixels = 200;
inline constexpr float kSideSnowballShare = 0.5f;
// With the scattershot the hero throws at least every other second.
inline constexpr float kScattershotMinRateOfFire = 0.5f;

// A damage upgrade adds 4 % of the current damage, but at least 1 while that rounds below 2, so
// the first upgrades are felt.
inline constexpr float kDamageStepShare = 0.04f;
inline constexpr int kSmallestDamageStep = 1;
inline constexpr int kSmallDamageStepBelow = 2;

// Each instant knockout upgrade adds a tenth to the chance.
inline constexpr float kKnockoutChanceStep = 0.1f;

// The animation set changes above these levels.
inline constexpr int kSecondLookAbove = 4;
inline constexpr int kThirdLookAbove = 14;

// A snowball that hits nothing is gone after this, well after it has left the screen.
inline constexpr float kSnowballLifeSeconds = 5;
// Throws shorter than this get the fixed low arc and the fast rate.
inline constexpr float kNearThrow = 5;
inline constexpr float kNearArcHeight = 2.5f;
// Far throws arc higher with distance, half a unit of height per unit thrown.
inline constexpr float kFarArcHeightPerUnit = 0.5f;
// Beyond this distance far throws all look alike.
inline constexpr float kLongestThrow = 10;
// The rate along the arc: near throws are quick; far ones slow down with distance so that the
// flight time grows less than the distance does.
inline constexpr float kNearRate = 3.4285715f;  // 24/7
inline constexpr float kFarRateBase = 4.5f;
inline constexpr float kFarRateFalloff = 21;
// Past the target the snowball goes on at twice the parameter rate.
inline constexpr float kStraightRateFactor = 2;
// A snowball deflected by armour flies off with a push that grows with its speed.
inline constexpr float kDeflectForcePerSpeed = 100;

}  // namespace fg::ChampionTuningConfig
