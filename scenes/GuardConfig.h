#pragma once

#include "platform/core/Math.h"

// The defenders' looks and per-kind numbers. The rules (level-up steps, buff effects, intervals'
// bounds) live with the defender components; this file holds what a designer tunes.
namespace fg::GuardConfig {

// Skeletons, one per kind, drawn by the art pipeline.
inline constexpr const char* kAttackerSkeleton = "skeletons/guard_attacker.json";
inline constexpr const char* kTankSkeleton = "skeletons/guard_tank.json";
inline constexpr const char* kGunnerSkeleton = "skeletons/guard_gunner.json";
inline constexpr const char* kStomperSkeleton = "skeletons/guard_stomper.json";
inline constexpr const char* kClericSkeleton = "skeletons/guard_cleric.json";
inline constexpr const char* kMageSkeleton = "skeletons/guard_mage.json";
inline constexpr const char* kMinerSkeleton = "skeletons/guard_miner.json";
inline constexpr const char* kCarpenterSkeleton = "skeletons/guard_carpenter.json";

// Draw orders. Melee defenders stand among the walkers at the wall (enemies sort at 1150 - 100 y,
// about 670 to 840), just behind those in front of them; the roster adds the slot count so later
// ones overlap earlier ones. The others stand on or behind the fort (order 9).
inline constexpr int kMeleeOrder = 660;
inline constexpr int kOnFortOrder = 20;
inline constexpr int kBehindFortOrder = 7;
inline constexpr int kShotOrder = 900;  // over the walkers they fly at
inline constexpr int kLightningOrder = 950;
inline constexpr int kHealthBarOrder = 20000;

// Attacker: the wall's damage dealer. A little quicker and harder-hitting than the start values,
// so one attacker holds a boar at the wall in the first waves; a thin armour of 1 makes the
// weakest blows cost a point less.
inline constexpr float kAttackerDamage = 12;
inline constexpr float kAttackerInterval = 0.9f;
inline constexpr int kAttackerMaxHealth = 120;
inline constexpr int kAttackerDefence = 1;

// Tank: holds the wall while the others deal damage. Three times the attacker's health, a shield
// that soaks the first hundred points (nothing refills it, so it buys time once per run), heavy
// armour, and only half the attacker's damage.
inline constexpr float kTankDamage = 6;
inline constexpr float kTankInterval = 1.0f;
inline constexpr int kTankMaxHealth = 300;
inline constexpr int kTankShield = 100;
inline constexpr int kTankDefence = 3;

// Gunner: the start values (5 damage a second) make it an even trade with the hero's early throws.
inline constexpr float kGunnerDamage = 5;
inline constexpr float kGunnerInterval = 1.0f;

// Stomper: fewer, heavier shots: twice the gunner's damage at half its rate (the ranged interval's
// upper bound), so levels bring it down to the gunner's pace.
inline constexpr float kStomperDamage = 10;
inline constexpr float kStomperInterval = 2.0f;

// Cleric: a buff every 6 s that lasts 3 s keeps one defender in two buffed when it is alone,
// and leaves room for a second cleric.
inline constexpr float kClericBuffInterval = 6;
inline constexpr float kClericBuffLength = 3;

// Mage: one strike every 4 s; its 25 damage takes most early enemies in one blow, and levels
// can bring the interval down to 1 s.
inline constexpr float kMageDamage = 25;
inline constexpr float kMageInterval = 4;

// Miner: the start speed, 2.5 units a second, crosses its path in about 2.5 s.
inline constexpr float kMinerSpeed = 0.05f;

// Carpenter: 3 points every 4 s restores a tenth of the first fort per wave of half a minute or
// so; each level adds a point.
inline constexpr float kCarpenterRepairRate = 4;
inline constexpr int kCarpenterRepair = 3;

// Sizes below follow the pictures at 180 pixels to a unit; pivots are y up.

// Where shots leave the ranged defenders, from their feet: the gunner's raised throwing hand and
// the ground in front of the stomper, where its quake starts.
inline constexpr Vec3 kGunnerSpawner{-0.2f, 0.55f, 0};
inline constexpr Vec3 kStomperSpawner{-0.25f, 0.2f, 0};

// Shots. The gunner's snowball spins; the stomper's shockwave points at its target (its picture
// faces along -x). A deflected shot falls under gravity and is removed below the field.
inline constexpr const char* kGunnerShotPicture = "art/effects/gunner_shot.svg";
inline constexpr Vec2 kGunnerShotSize{0.36f, 0.36f};
inline constexpr Vec2 kGunnerShotPivot{0.5f, 0.5f};
inline constexpr float kGunnerShotRadius = 0.14f;
inline constexpr const char* kStomperShotPicture = "art/effects/stomper_shot.svg";
inline constexpr Vec2 kStomperShotSize{0.61f, 0.72f};
inline constexpr Vec2 kStomperShotPivot{0.3f, 0.5f};
inline constexpr float kStomperShotRadius = 0.2f;
inline constexpr float kShotMass = 1;
inline constexpr float kFieldBottom = -2;  // the camera shows down to about -0.6

// Lightning: the strike's pictures lie along +x from the target, so the quarter turn the mage
// gives the strike stands them up; four frames, then the strike is gone. Its blast (inactive until
// the special) is centred half a unit above the target's feet.
inline constexpr const char* kLightningFrames[] = {
    "art/effects/lightning1.svg", "art/effects/lightning2.svg", "art/effects/lightning3.svg",
    "art/effects/lightning4.svg"};
inline constexpr Vec2 kLightningSize{5.33f, 1.11f};
inline constexpr Vec2 kLightningPivot{0.03f, 0.5f};
inline constexpr float kLightningFramesPerSecond = 10;
inline constexpr float kLightningSeconds = 0.4f;
inline constexpr const char* kBlastFrames[] = {
    "art/effects/lightning_blast1.svg", "art/effects/lightning_blast2.svg",
    "art/effects/lightning_blast3.svg", "art/effects/lightning_blast4.svg"};
inline constexpr Vec2 kBlastSize{1.42f, 1.42f};
inline constexpr float kBlastFramesPerSecond = 12.5f;  // 0.08 s a frame, over before the strike
inline constexpr float kBlastLift = 0.5f;
inline constexpr float kBlastRadius = 0.8f;  // a little beyond the picture: neighbours at its rim

// Buff visual: a golden ring around the defender's feet, its back arc behind the defender and its
// front arc in front, shown while a cleric's buff runs.
inline constexpr const char* kBuffBackPicture = "art/effects/buff_glow.svg";
inline constexpr const char* kBuffFrontPicture = "art/effects/buff_glow_front.svg";
inline constexpr Vec2 kBuffSize{1.33f, 1.33f};
inline constexpr Vec2 kBuffPivot{0.5f, 0.17f};

// Melee health bar above the head: frame with its badge, health fill and shield fill over it. The
// fills start where the frame's track does, 0.21 right of its left edge.
inline constexpr Vec3 kHealthBarCentre{0, 1.35f, 0};
inline constexpr const char* kBarFrame = "art/effects/guard_healthbar_frame.svg";
inline constexpr Vec2 kBarFrameSize{1.0f, 0.2f};
inline constexpr const char* kHealthFill = "art/effects/guard_healthbar_fill.svg";
inline constexpr const char* kShieldFill = "art/effects/guard_shieldbar_fill.svg";
inline constexpr Vec2 kBarFillSize{0.744f, 0.089f};
inline constexpr Vec3 kBarFillLeft{-0.289f, 0.006f, 0};

}  // namespace fg::GuardConfig
