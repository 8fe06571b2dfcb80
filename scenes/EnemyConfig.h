#pragma once

#include <array>

#include "platform/core/Math.h"

// The enemy kinds as a designer tunes them: toughness, bite, reward, reach, and how each one is
// put together from its skeleton, colliders and effect pictures. Speeds and the rules of each
// kind live with its logic's numbers in Scripts/Enemies/EnemyTuningConfig.h.
//
// Yardsticks: the hero starts with 5 damage a throw and one throw a second; the fort has 100
// health; a walker crosses the visible field (x -8.8 to the guard wall near 3.5) in 2.5 to 5 s,
// the wolf in about 2 s and the bear in 7 s. Any enemy left alive doubles its damage from 20 s
// on, so each number below says how long it may live before it hurts. From wave 5 the run
// multiplies every enemy's health (1.6 by wave 14, almost 7 by wave 20): late waves press hard
// on their own, so the base values stay low enough for wave 1 to teach.
namespace fg::EnemyConfig {

// Tags the enemies and their shots meet.
inline constexpr const char* kEnemyTag = "enemy";
inline constexpr const char* kEnemyProjectileTag = "enemy_projectile";
inline constexpr const char* kFortTag = "fort";
inline constexpr const char* kGuardWallTag = "GuardWall";

// What every kind shares in its template.
struct Kind {
    const char* name;
    const char* skeleton;
    const char* steps;  // looping walking sound; none for the flyer
    float maxHealth;
    int damage;
    int worth;
    float timeBetweenAttacks;  // between strikes or throws; the bird strikes once
    Vec2 bodySize;             // trigger box around the body, root at the feet
    Vec2 bodyOffset;
    Vec2 healthBarCentre;  // above the root
};

// Index 0 is met first and most; the spawn table brings in 1 from wave 4, 2 from wave 7 and the
// rare 3 to 5 from waves 10, 13 and 16.
enum KindIndex { kBoar, kWolf, kImposter, kBigBear, kFrogBomber, kBird, kKindCount };

inline constexpr std::array<Kind, kKindCount> kKinds{{
    // Boar: two snowballs at the start, so wave 1 teaches aiming and the health bar; a bite of 5
    // every 5 s lets a beginner's misses cost a few points, not the run.
    {.name = "Boar",
     .skeleton = "skeletons/boar.json",
     .steps = "step_light",
     .maxHealth = 10,
     .damage = 5,
     .worth = 10,
     .timeBetweenAttacks = 5,
     .bodySize = {1.5f, 0.85f},
     .bodyOffset = {0.1f, 0.5f},
     .healthBarCentre = {0, 1.15f}},
    // Wolf: too quick for many throws on the way. 6 health takes two snowballs at the start and
    // one from a hero levelled once, until the health steps of wave 5 on bring back the second;
    // so its bite stays light and it is worth more for being hard to catch.
    {.name = "Wolf",
     .skeleton = "skeletons/wolf.json",
     .steps = "step_light",
     .maxHealth = 6,
     .damage = 3,
     .worth = 15,
     .timeBetweenAttacks = 5,
     .bodySize = {1.6f, 0.85f},
     .bodyOffset = {0.2f, 0.55f},
     .healthBarCentre = {0.2f, 1.2f}},
    // Imposter: stops out of reach of the melee guards and lobs a rock of 2 every second, 2
    // health a second until it is dealt with: the first kind that must be hunted, from wave 7.
    {.name = "Imposter",
     .skeleton = "skeletons/imposter.json",
     .steps = "step_light",
     .maxHealth = 12,
     .damage = 2,
     .worth = 20,
     .timeBetweenAttacks = 1,
     .bodySize = {0.9f, 1.35f},
     .bodyOffset = {0, 0.68f},
     .healthBarCentre = {0, 1.6f}},
    // Big bear: three throws just to crack the armour, then six more, so it usually reaches the
    // wall; its slam of 12 is why guards are worth summoning before wave 10.
    {.name = "BigBear",
     .skeleton = "skeletons/bigbear.json",
     .steps = "step_heavy",
     .maxHealth = 30,
     .damage = 12,
     .worth = 50,
     .timeBetweenAttacks = 5,
     .bodySize = {1.2f, 1.95f},
     .bodyOffset = {0, 1.0f},
     .healthBarCentre = {0, 2.35f}},
    // Frog bomber: fragile, but it strikes for 8 and its blast 1.5 s later takes another 8 from
    // the fort (and 4 from its neighbours); guards hold it at the wall, out of the fort's reach.
    {.name = "FrogBomber",
     .skeleton = "skeletons/frogbomber.json",
     .steps = "step_light",
     .maxHealth = 10,
     .damage = 8,
     .worth = 25,
     .timeBetweenAttacks = 5,
     .bodySize = {0.85f, 0.9f},
     .bodyOffset = {0, 0.45f},
     .healthBarCentre = {0, 1.3f}},
    // Bird: one peck of 10 in passing and gone; the hero has to look up to stop it, and guards
    // cannot.
    {.name = "Bird",
     .skeleton = "skeletons/bird.json",
     .steps = nullptr,
     .maxHealth = 6,
     .damage = 10,
     .worth = 20,
     .timeBetweenAttacks = 0,
     .bodySize = {1.1f, 0.7f},
     .bodyOffset = {0, 0},
     .healthBarCentre = {0, 0.8f}},
}};

// The big bear starts in the armoured skin; its armour box covers chest plate to helmet horns and
// leaves the legs bare, so low shots reach the bear itself.
inline constexpr const char* kArmouredSkin = "armored";
inline constexpr Vec2 kArmourSize{1.15f, 1.58f};
inline constexpr Vec2 kArmourCentre{0.025f, 1.41f};

// Imposter: it stands 5 to 6 before the fort (x -0.5 to 0.5), inside the hero's comfortable
// throws but well beyond the guard wall, so only the hero and ranged guards can reach it. The
// span is narrow so that the rock's lob (below) carries from every stopping point to the fort.
inline constexpr float kImposterMinRange = 5.0f;
inline constexpr float kImposterMaxRange = 6.0f;
inline constexpr Vec2 kImposterHand{0.84f, 0.68f};

// The rock: a push of 345 on a mass of 1 gives 6.9 units a second along the throw. From the
// imposter's stopping points about a quarter of the rocks, those thrown from low in the walking
// band, graze the guard wall's top and strike a melee defender standing there before falling on
// into the fort; the rest fly over the wall onto the fort. Without melee defenders every rock
// comes down on the fort, the lowest half a unit above its box's foot.
inline constexpr float kRockPush = 345;
inline constexpr float kRockMass = 1;
inline constexpr float kRockRadius = 0.14f;
inline constexpr Vec2 kRockSize{0.31f, 0.31f};
inline constexpr Vec2 kRockSmashedSize{0.55f, 0.31f};
inline constexpr Vec2 kRockSmashedPivot{0.5f, 0.2f};

// Frog bomber: the blast sits where the bomb rests after the slam and reaches about one body
// length around it, so at the guard wall it stays clear of the fort.
inline constexpr Vec2 kBombRest{0.48f, 0.34f};
inline constexpr float kBlastRadius = 1.2f;
inline constexpr float kBlastSize = 2.4f;
// The bomber vanishes 0.5 s after its blast goes off, so the five frames fit in 0.4 s.
inline constexpr float kBlastFramesPerSecond = 12.5f;

// Spreads: about two body widths across, drawn on the ground around the dying enemy.
inline constexpr float kSpreadRadius = 1.0f;
inline constexpr Vec2 kPoisonSpreadSize{2.0f, 1.25f};
inline constexpr Vec2 kPoisonSpreadPivot{0.5f, 0.2f};
inline constexpr Vec2 kFreezeSpreadSize{2.0f, 1.56f};
inline constexpr Vec2 kFreezeSpreadPivot{0.5f, 0.15f};
// Three frames in the spread's half second.
inline constexpr float kSpreadFramesPerSecond = 6;

// Health bar: frame and red fill; the fill's left end sits on the frame's track.
inline constexpr Vec2 kHealthFrameSize{0.9f, 0.165f};
inline constexpr Vec2 kHealthFillSize{0.81f, 0.088f};
inline constexpr float kHealthFillInset = 0.044f;

// Reroll token: it pops up from the dying enemy and rises while the enemy goes down.
inline constexpr float kTokenSize = 0.45f;
inline constexpr Vec2 kTokenStart{0, 1.0f};
inline constexpr Vec2 kTokenRise{0, 2.0f};
inline constexpr float kTokenRiseSeconds = 0.8f;

// Draw orders. Walkers take 670 to 840 from their height and birds 170 to 340; spreads lie on
// the snow under every walker; bars, tokens, rocks and blasts show over all characters and below
// the front drifts (30000).
inline constexpr int kSpreadOrder = 600;
inline constexpr int kRockOrder = 15000;
inline constexpr int kBlastOrder = 20000;
inline constexpr int kHealthBarOrder = 21000;
inline constexpr int kTokenOrder = 22000;

// Where walkers meet the fort: a box from the fort's front at its x to behind the curtain wall,
// from below the walking band up past the tower roof, so every lobbed rock meets it too.
inline constexpr float kFortFrontWidth = 2.5f;
inline constexpr float kFortFrontBottom = 2.0f;
inline constexpr float kFortFrontTop = 9.5f;

}  // namespace fg::EnemyConfig
