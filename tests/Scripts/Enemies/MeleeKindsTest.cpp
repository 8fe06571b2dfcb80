/*
 * Puts enemy kinds on the simulated field and checks how they draw their speed, wear armour, blow
 * up and dive. A case spawns an enemy from a small template, steps the world by frames, then reads
 * the enemy, the probes and the run's counters. Speed is drawn in the first stepped frame, so the
 * helpers that fix it step once before they write it. Times are checked in two ways: by measuring
 * between two events, or by looking shortly before and shortly after the expected moment.
 */
#include <gtest/gtest.h>

#include "Scripts/Enemies/ArmorPlate.h"
#include "Scripts/Enemies/BigBear.h"
#include "Scripts/Enemies/Bird.h"
#include "Scripts/Enemies/Boar.h"
#include "Scripts/Enemies/Explosion.h"
#include "Scripts/Enemies/FrogBomber.h"
#include "Scripts/Enemies/Imposter.h"
#include "Scripts/Enemies/Wolf.h"
#include "platform/render/CameraComponent.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"

namespace fg {
namespace {

using MeleeKindsTest = testing::EnemyFixture;

// One row for an enemy kind. The spawn is wrapped in a closure returning the base type, because
// Spawn is a template and the loop needs one call for all rows. Both limits are inclusive, and
// equal limits mean the kind has a fixed speed.
struct SpeedCase {
    const char* kind;
    std::function<BaseEnemy&()> spawn;
    float lowest;
    float highest;
};

TEST_F(MeleeKindsTest, EachKindDrawsItsSpeedAtFirstActivation) {
    const SpeedCase cases[] = {
        {"Boar",
         [this]() -> BaseEnemy& {
             return Spawn<Boar>({-5, 4});
         },
         0.05f, 0.1f},
        {"Wolf",
         [this]() -> BaseEnemy& {
             return Spawn<Wolf>({-5, 4});
         },
         0.1f, 0.15f},
        {"BigBear",
         [this]() -> BaseEnemy& {
             return Spawn<BigBear>({-5, 4});
         },
         0.035f, 0.035f},
        {"FrogBomber",
         [this]() -> BaseEnemy& {
             return Spawn<FrogBomber>({-5, 4});
         },
         0.05f, 0.05f},
        {"Bird",
         [this]() -> BaseEnemy& {
             return Spawn<Bird>({-5, 4});
         },
         0.05f, 0.06f},
        {"Imposter",
         [this]() -> BaseEnemy& {
             return Spawn<Imposter>({-9, 4});
         },
         0.025f, 0.05f},
    };
    for (const SpeedCase& c : cases) {
        std::vector<BaseEnemy*> enemies;
        for (int i = 0; i < 20; ++i) {
            enemies.push_back(&c.spawn());
        }
        // Speeds are read only after this frame, since they are drawn at activation and not while
        // the template is being filled in.
        Frames(1);
        // Both start values lie outside the table's limits, so the first enemy replaces them both.
        float lowest = 1, highest = 0;
        for (BaseEnemy* e : enemies) {
            lowest = std::min(lowest, e->speed);
            highest = std::max(highest, e->speed);
        }
        EXPECT_GE(lowest, c.lowest) << c.kind;
        EXPECT_LE(highest, c.highest) << c.kind;
        // The draws must cover at least half the allowed width, which a constant speed would not.
        // For the boar that is (0.1 - 0.05) / 2, so the fastest must be 0.025 above the slowest.
        // For a fixed kind the width is 0 and the check holds with equal speeds.
        EXPECT_GE(highest, lowest + (c.highest - c.lowest) / 2) << c.kind << " spreads its draws";
    }
}

// Places one armoured bear with its feet at y 3 and three points to shoot at. The body box spans y
// 3 to 5. The armour box is 1.6 high around y 4.6, so it spans 3.8 to 5.4. The points depend on
// these sizes and must move with them.
class BigBearTest : public testing::EnemyFixture {
  protected:
    BigBear& Bear() {
        BigBear& bear =
            Spawn<BigBear>({-5, 3}, "skeletons/bigbear.json", [](GameObject& o, auto& b) {
                o.GetComponent<BoxCollider>()->size = {1.2f, 2};
                o.GetComponent<BoxCollider>()->offset = {0, 1};
                // Starts in the armoured skin so that the change to "standard" shows when the
                // armour breaks.
                o.GetComponent<SkeletonAnimation>()->skeleton().SetSkin("armored");
                // The armour reaches 0.4 above the body box, as the real one does a little.
                GameObject& armour = o.world().CreateObject("Armor", &o);
                armour.SetLocalPosition({0, 1.6f, 0});
                auto& plate = armour.AddComponent<BoxCollider>();
                plate.size = {1.2f, 1.6f};
                // The link goes both ways: the plate knows its bear, and the bear holds the armour
                // object that it switches off later.
                armour.AddComponent<ArmorPlate>().bear = &b;
                b.armor = armour;
            });
        // The frame comes before the speed is cleared, because the first activation would write a
        // drawn speed over the 0. Standing still keeps the bear under the fixed points.
        Frames(1);
        bear.speed = 0;
        return bear;
    }
    // Inside both boxes, so a shot here meets body and armour together.
    static constexpr Vec2 kChest{-5, 4.4f};
    // With a radius of 0.1 the shot covers y 5.15 to 5.35, above the body's top at 5 and below the
    // armour's at 5.4.
    static constexpr Vec2 kAboveTheBody{-5, 5.25f};
    // The shot reaches up to y 3.4 and so stays below the armour's lower edge at 3.8.
    static constexpr Vec2 kLegs{-5, 0.3f + 3};
};

TEST_F(BigBearTest, ArmourTurnsShotsAwayUntilItBreaksThenTheBearTakesThem) {
    // Set before the bear is made, so its starting values take it in. Armour doubles from 15 and
    // health from 10, the values the next tests see without it.
    run->waves.enemyBaseIncrease = 2;  // armour 30, health 20
    BigBear& bear = Bear();
    EXPECT_EQ(bear.armorHealth, 30);

    testing::ShotProbe& first = Shoot(kChest, 10);
    // Two frames last 0.033 s, so at least one physics step of 0.02 s falls within them.
    Frames(2);
    ASSERT_EQ(first.deflectedBy.size(), 1u);
    // The shot is told the armour object, not the bear. It overlaps both boxes here and still gets
    // a single message.
    EXPECT_EQ(first.deflectedBy[0], bear.armor.get());
    EXPECT_TRUE(first.struck.empty());
    EXPECT_EQ(bear.armorHealth, 20);
    EXPECT_EQ(bear.currentHealth, 20);

    // The shot that breaks the armour is still turned away.
    testing::ShotProbe& breaking = Shoot(kChest, 25);
    Frames(2);
    // The shot's 25 is more than the 20 left, yet the surplus of 5 does not pass through to the
    // bear.
    EXPECT_EQ(breaking.deflectedBy.size(), 1u);
    EXPECT_TRUE(breaking.struck.empty());
    EXPECT_FALSE(bear.armor->activeSelf());
    SkeletonAnimation& look = *bear.gameObject().GetComponent<SkeletonAnimation>();
    EXPECT_EQ(look.skeleton().skinName(), "standard");

    testing::ShotProbe& after = Shoot(kChest, 5);
    Frames(2);
    EXPECT_TRUE(after.deflectedBy.empty());
    // The probe only records the strike and deals nothing, so the message is checked here and not
    // the bear's health.
    ASSERT_EQ(after.struck.size(), 1u);
}

// Where the armour box rises above the body box, only the armour's own collider meets the shot.
TEST_F(BigBearTest, AShotMeetingOnlyTheArmourIsTurnedAwayOnce) {
    BigBear& bear = Bear();
    testing::ShotProbe& high = Shoot(kAboveTheBody, 5);
    Frames(2);
    ASSERT_EQ(high.deflectedBy.size(), 1u);
    EXPECT_EQ(high.deflectedBy[0], bear.armor.get());
    EXPECT_TRUE(high.struck.empty());
    // One hit of 5 from the starting 15. Counting both the armour and the body would leave 5.
    EXPECT_EQ(bear.armorHealth, 10);
    EXPECT_EQ(bear.currentHealth, 10);

    // Falling on into the body box while still in the armour, it is not turned away again.
    high.gameObject().SetPosition({kChest.x, kChest.y, 0});
    Frames(2);
    EXPECT_EQ(high.deflectedBy.size(), 1u);
    EXPECT_TRUE(high.struck.empty());
    EXPECT_EQ(bear.armorHealth, 10);
}

TEST_F(BigBearTest, LowShotsMissTheArmourAndADyingBearStillDeflects) {
    BigBear& bear = Bear();
    testing::ShotProbe& low = Shoot(kLegs, 5);
    Frames(2);
    EXPECT_TRUE(low.deflectedBy.empty());
    EXPECT_EQ(low.struck.size(), 1u);
    EXPECT_EQ(bear.armorHealth, 15);

    // A direct TakeDamage goes to health and leaves the armour alone: it is still 15 when the next
    // shot takes it to 10.
    Hit(bear, 100);
    testing::ShotProbe& high = Shoot(kChest, 5);
    Frames(2);
    EXPECT_EQ(high.deflectedBy.size(), 1u);
    EXPECT_EQ(bear.armorHealth, 10);
}

class FrogBomberTest : public testing::EnemyFixture {
  protected:
    // A bomber with a blast child of reach 1.2, and a boar standing beside it.
    FrogBomber& Bomber(Vec2 at) {
        // The blast child starts switched off, so its trigger circle meets nothing until the
        // bomber sets it off. No frame is run here; the tests step once themselves.
        return Spawn<FrogBomber>(at, "skeletons/frogbomber.json", [](GameObject& o, auto& frog) {
            GameObject& blast = InactiveChild(o, "Explosion", 1.2f);
            blast.AddComponent<Explosion>();
            frog.explosion = blast;
        });
    }
};

TEST_F(FrogBomberTest, StrikesThenBlastsAndLeavesWithoutReward) {
    FrogBomber& frog = Bomber({4.2f, 4});
    // The bomber stops near x 5, so its blast reaches back to about 3.8. This neighbour's box ends
    // at 4.1 and is just caught.
    BaseEnemy& neighbour = Spawn<BaseEnemy>({3.6f, 4});
    Frames(1);
    // The plain reference must not be used once the bomber is removed; this one turns false
    // instead.
    ObjectRef frogObject(&frog.gameObject());
    // At the fort within a second; its one strike falls due 5 s into the run.
    ASSERT_TRUE(RunUntil([&] { return run->FortHealth < 100; }, 6));
    EXPECT_EQ(run->FortHealth, 96);  // the strike
    float struck = world.time().Now();

    ASSERT_TRUE(RunUntil([&] { return run->FortHealth < 96; }, 2));
    EXPECT_NEAR(world.time().Now() - struck, 1.5f, 0.05f);
    EXPECT_EQ(run->FortHealth, 92);         // the blast, in full
    EXPECT_EQ(neighbour.currentHealth, 8);  // half the blast
    EXPECT_EQ(frog.currentHealth, 10);      // its own blast spares it
    EXPECT_EQ(Events("blast").size(), 1u);

    ASSERT_TRUE(RunUntil([&] { return !frogObject; }, 1));
    // Removal comes half a second after the blast, which itself came 1.5 s after the strike.
    EXPECT_NEAR(world.time().Now() - struck, 2.0f, 0.05f);
    EXPECT_EQ(run->stats.TotalKills, 0);
    EXPECT_EQ(run->Score, 0);
    // A bomber that blows itself up counts towards the wave but earns neither a kill nor score.
    // The one enemy still listed is the neighbour.
    EXPECT_EQ(run->EnemiesKilledThisWave, 1);
    EXPECT_EQ(run->currentEnemies.size(), 1u);
}

TEST_F(FrogBomberTest, KilledBomberBlastsAmongItsNeighboursAndClearsItsTints) {
    FrogBomber& frog = Bomber({-5, 4});
    BaseEnemy& neighbour = Spawn<BaseEnemy>({-5.8f, 4});
    Frames(1);
    frog.speed = 0;
    // Bleeding tints the skeleton, which gives the death something to clear. The tint is read
    // straight after the hit, with no frame between, so the clearing must happen while the hit is
    // handled.
    frog.gameObject().SendMessage("AddBleed", 2);
    Hit(frog, 10);
    Skeleton& skeleton = frog.gameObject().GetComponent<SkeletonAnimation>()->skeleton();
    EXPECT_EQ(skeleton.tint(), Color::White());
    // Nothing has happened at 1.4 s and the blast is done by 1.6 s, which brackets the same 1.5 s
    // delay as after a strike.
    Seconds(1.4f);
    EXPECT_EQ(neighbour.currentHealth, 10);
    Seconds(0.2f);
    EXPECT_EQ(neighbour.currentHealth, 8);
    EXPECT_EQ(run->FortHealth, 100);  // out of the fort's reach
    EXPECT_EQ(run->stats.TotalKills, 1);
}

// Adds the camera whose view decides when a bird is off screen. Half its height is 5.625, and at
// 16:9 that gives 10 units to either side of x 1.2.
class BirdTest : public testing::EnemyFixture {
  protected:
    BirdTest() {
        GameObject& camera = world.CreateObject("Camera");
        camera.SetPosition({1.2f, 5, -10});
        camera.AddComponent<CameraComponent>(5.625f);  // x -8.8 to 11.2
    }
    Bird& Flyer(Vec2 at) {
        Bird& bird = Spawn<Bird>(at, "skeletons/bird.json");
        Frames(1);
        bird.speed = 0.05f;
        return bird;
    }
};

TEST_F(BirdTest, FliesHighPecksTheFortOnceAndIsRemovedOffScreen) {
    AddGuard();  // the bird heeds neither the guard wall nor its guards
    Bird& bird = Flyer({2, 4});
    // Placed at y 4, the bird has lifted itself 5 units by its first frame.
    EXPECT_EQ(bird.gameObject().position().y, 9);
    ObjectRef birdObject(&bird.gameObject());

    ASSERT_TRUE(RunUntil([&] { return bird.hasAttacked; }, 2));
    // The strike starts 2 units before the fort's front, at x 3.5. The tolerance allows about two
    // moves of 0.05.
    EXPECT_NEAR(bird.gameObject().position().x, kFortX - 2, 0.11f);
    EXPECT_EQ(Animation(bird), "attack");
    // The peck lands half a second after the strike starts: not yet at 0.45 s, done at 0.55 s.
    Seconds(0.45f);
    EXPECT_EQ(run->FortHealth, 100);
    Seconds(0.1f);
    EXPECT_EQ(run->FortHealth, 96);

    ASSERT_TRUE(RunUntil([&] { return !birdObject; }, 5));
    // A second peck on the way out would have left 92.
    EXPECT_EQ(run->FortHealth, 96);
    EXPECT_EQ(run->EnemiesKilledThisWave, 1);
    EXPECT_EQ(run->stats.TotalKills, 0);
    EXPECT_TRUE(run->currentEnemies.empty());
    EXPECT_EQ(Events("remove").size(), 1u);
}

TEST_F(BirdTest, BirdKilledDuringItsDiveDealsNothingAndFalls) {
    // Only 0.1 short of the strike point, so the dive starts almost at once.
    Bird& bird = Flyer({3.4f, 4});
    ASSERT_TRUE(RunUntil([&] { return bird.hasAttacked; }, 1));
    Hit(bird, 100);
    float y = bird.gameObject().position().y;
    // Runs well past the half second at which the peck would have landed.
    Seconds(1);
    EXPECT_EQ(run->FortHealth, 100);
    EXPECT_LT(bird.gameObject().position().y, y - 4);
}

TEST_F(BirdTest, StunnedBirdStartsItsStrikeOnlyAfterTheFlinch) {
    Bird& bird = Flyer({3.3f, 4});
    Hit(bird, 1);
    // Without the flinch, about four moves of 0.05 would bring the bird to x 3.5 and start its
    // strike within this time.
    Seconds(0.2f);
    EXPECT_FALSE(bird.hasAttacked);
    EXPECT_EQ(bird.gameObject().position().x, 3.3f);
    ASSERT_TRUE(RunUntil([&] { return bird.hasAttacked; }, 1));
    EXPECT_FALSE(bird.isStunned);
}

}  // namespace
}  // namespace fg
