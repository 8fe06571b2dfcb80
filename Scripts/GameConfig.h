#pragma once

#include <cstddef>

namespace fg::GameConfig {

// Field layout of the gameplay scene. x grows from the enemies' entry on the left towards the
// fort on the right.

// The fort's front, where walking enemies stop once no melee defender holds the guard wall. It
// lies just behind the melee slots (x 4.1 to 4.98) and in front of the ranged slots on the fort.
inline constexpr float kFortLocation = 5.5f;

// Enemies enter at the left edge, at a random height on the snow.
inline constexpr float kEnemySpawnX = -11.5f;
inline constexpr float kEnemySpawnMinY = 3.1f;
inline constexpr float kEnemySpawnMaxY = 4.8f;

// Defenders target only enemies that have walked past this x onto the visible field.
inline constexpr float kFieldEntryX = -8.0f;

// The spawn table names enemy indexes 0 to 5: the scene provides six templates, from the
// commonest kind to the rarest.
inline constexpr std::size_t kEnemyTypeCount = 6;

}  // namespace fg::GameConfig
