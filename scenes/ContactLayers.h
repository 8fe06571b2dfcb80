#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

// Which trigger contacts the field's colliders report. Each collider reacts to the layers its
// object's trigger-enter handlers act on (they pick by tag; every tag below has its own layer),
// so the crowds that ignore each other, enemy next to enemy or shot next to shot, are never
// tested. Bit 0 stays the engine's default layer, which meets everything.
namespace fg::ContactLayers {

inline constexpr std::uint32_t kEnemy = 1u << 1;  // enemy bodies, tag "enemy"
inline constexpr std::uint32_t kShot = 1u
                                       << 2;  // the hero's and the defenders' shots, "projectile"
inline constexpr std::uint32_t kFort = 1u << 3;       // the fort's front, "fort"
inline constexpr std::uint32_t kGuardWall = 1u << 4;  // the melee defenders' wall, "GuardWall"
inline constexpr std::uint32_t kRock = 1u << 5;       // the imposter's rocks, "enemy_projectile"
inline constexpr std::uint32_t kEffect = 1u
                                         << 6;  // spreads, blasts and the bear's armour: untagged

inline constexpr std::uint32_t kNothing = 0;

inline void Set(Collider& collider, std::uint32_t layer, std::uint32_t reactsTo) {
    collider.layer = layer;
    collider.reactsTo = reactsTo;
}

}  // namespace fg::ContactLayers
