#pragma once

#include <array>

#include "platform/core/Math.h"

// Look and placement of the hero, its snowball and the hit puff. The hero's rules live with its
// logic; this file holds what a designer tunes.
namespace fg::ChampionConfig {

// The hero stands on the fort's tower roof (tower centre 1.2 right of the fort root, roof 3.21
// above it), high enough to see the whole field.
inline constexpr Vec3 kHeroPosition{9.6f, 7.2f, 0};
// Sorted like the defenders on the roof, by height: 1150 - y x 100.
inline constexpr int kHeroOrder = 430;
inline constexpr const char* kHeroSkeleton = "skeletons/hero.json";
inline constexpr const char* kThrowSound = "throw";

// The centre of the ball in the hero's front hand, from the hero's feet.
inline constexpr Vec3 kSpawnerOffset{-0.32f, 0.28f, 0};

// Snowballs and puffs draw over every walker and defender, under the front snow drifts.
inline constexpr int kEffectOrder = 20000;

inline constexpr const char* kSnowballPicture = "art/effects/snowball.svg";
inline constexpr Vec2 kSnowballSize{0.24f, 0.24f};
// A little smaller than the picture, whose edge is soft glow.
inline constexpr float kSnowballRadius = 0.1f;
inline constexpr const char* kHitSound = "hit";
// A deflection pushes with 200000 for one 0.02 s step: this mass sends the snowball off at
// 10 units per second, and gravity then bends it down to the snow.
inline constexpr float kSnowballMass = 400;
inline constexpr float kSnowballGravityScale = 1;

inline constexpr std::array<const char*, 4> kImpactPictures{
    "art/effects/impact1.svg", "art/effects/impact2.svg", "art/effects/impact3.svg",
    "art/effects/impact4.svg"};
inline constexpr Vec2 kImpactSize{0.7f, 0.7f};
// About 0.06 s a picture: the puff is gone within a quarter second.
inline constexpr float kImpactFramesPerSecond = 16.667f;

}  // namespace fg::ChampionConfig
