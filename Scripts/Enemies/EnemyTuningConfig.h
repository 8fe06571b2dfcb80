#pragma once

#include "platform/core/Math.h"

// How the enemies move and act, as their logic tunes it. Speeds are in units per fixed step
// (50 a second); the field an enemy walks is about 12 units, from its entry to the guard wall.
namespace fg::EnemyTuningConfig {

// Boar: the first enemy met, crossing the field in 2.5 to 5 s so a beginner gets a few throws.
inline constexpr float kBoarMinSpeed = 0.05f;
inline constexpr float kBoarMaxSpeed = 0.1f;

// Wolf: the quick one, about 2 s across the field, too fast for many throws on the way.
inline constexpr float kWolfMinSpeed = 0.1f;
inline constexpr float kWolfMaxSpeed = 0.15f;

// Imposter: slow, as it only needs to reach its throwing spot out of the melee guards' reach.
inline constexpr float kImposterMinSpeed = 0.025f;
inline constexpr float kImposterMaxSpeed = 0.05f;
// The arm is forward at this point of "attack".
inline constexpr float kImposterReleaseDelay = 0.75f;

// Big bear: the slowest walker, about 7 s across the field, as it takes many throws to fell.
inline constexpr float kBigBearSpeed = 0.035f;

// Bird: flies this high above its spawn height at the boar's pace, then falls this much a step.
inline constexpr float kBirdMinSpeed = 0.05f;
inline constexpr float kBirdMaxSpeed = 0.06f;
inline constexpr float kBirdFlightHeight = 5;
inline constexpr float kBirdFallPerStep = 0.1f;
// The dive starts this far before the fort; the peck lands half a second into it.
inline constexpr float kBirdStrikeDistance = 2;
inline constexpr float kBirdPeckDelay = 0.5f;

// Frog bomber: walks at the boar's slowest pace; its fuse gives the player time to kill it
// before the blast.
inline constexpr float kFrogBomberSpeed = 0.05f;
inline constexpr float kFrogBomberFuseSeconds = 1.5f;

// The frog's blast stays up long enough for its picture to play; enemies caught in it take only
// half its damage, so a blast near a crowd helps the player without clearing the wave.
inline constexpr float kExplosionLifetime = 2;
inline constexpr float kExplosionEnemyShare = 0.5f;

// The poison and freeze clouds hurt or slow for one short burst.
inline constexpr float kPoisonExplosionLifetime = 0.5f;
inline constexpr float kFreezeExplosionLifetime = 0.5f;

// A thrown rock that misses is gone after this, well after it has left the screen.
inline constexpr float kEnemyProjectileLifetime = 8;

// An enemy left alive doubles its damage first after this and again at each interval after.
inline constexpr float kFirstEnrageAfter = 20;
inline constexpr float kEnrageEvery = 5;
// Lower on the screen is nearer: a smaller y draws in front.
inline constexpr int kDrawOrderBase = 1150;
inline constexpr float kDrawOrderPerUnit = 100;
// A knockback pushes an enemy one unit back towards its entry.
inline constexpr float kPushBackDistance = 1;
// Spread over the wave: all its enemies dying give half a token per drop level on average.
inline constexpr float kTokensPerWave = 0.5f;
// Tints that show a bleeding and a slowed enemy.
inline constexpr Color kBleedTint{243 / 255.0f, 61 / 255.0f, 65 / 255.0f, 1};
inline constexpr Color kSlowTint{0, 0, 1, 1};

}  // namespace fg::EnemyTuningConfig
