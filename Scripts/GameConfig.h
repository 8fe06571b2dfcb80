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

// The run's pace. The first wave comes a second after the start; each wave is announced for 3 s
// before its enemies enter; between waves the run waits a second.
inline constexpr float kFirstWaveDelay = 1.0f;
inline constexpr float kPreSpawnDelay = 3.0f;
inline constexpr float kBetweenWavesDelay = 1.0f;
// How often the spawner looks again while the game is paused, while enemies are still alive at
// the end of a wave, and while the perk choice is open: often enough that nobody notices.
inline constexpr float kPausedSpawnPoll = 0.05f;
inline constexpr float kClearPoll = 1.0f;
inline constexpr float kPerkPoll = 0.1f;

// Wave growth: every wave adds a quarter of its number in enemies to the waves after it. At each
// difficulty step the enemies' health multiplier grows by the step factor (from 1.08), and the
// factor itself by 0.03, so late waves press ever harder. From wave 15 on every wave is a step.
inline constexpr float kWaveGrowthFactor = 0.25f;
inline constexpr float kEnemyIncreaseStep = 0.03f;
inline constexpr int kEveryWaveStepsAfter = 14;

// The frame rate a windowed run asks for.
inline constexpr int kTargetFrameRate = 60;

// The metal fort halves the damage it takes; each fort level adds 5 % to its health.
inline constexpr float kMetalDamageFactor = 0.5f;
inline constexpr float kFortLevelUpFactor = 1.05f;
// The fort's skin by health ratio: whole above two thirds, damaged above one third, then broken.
// The comparisons are strict.
inline constexpr float kHealthyRatio = 0.66f;
inline constexpr float kDamagedRatio = 0.33f;

// The sixth magic defender stands in front of the fort's tower and must be drawn over it.
inline constexpr int kLastMagicSlotOrder = 10000;

// Screens narrower than 3:2 get a wider view so the whole field still shows.
inline constexpr float kNarrowAspect = 1.5f;
inline constexpr float kNarrowOrthographicSize = 7;

}  // namespace fg::GameConfig
