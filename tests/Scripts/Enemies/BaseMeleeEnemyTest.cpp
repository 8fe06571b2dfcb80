#include <gtest/gtest.h>

#include "Scripts/Enemies/Boar.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"

namespace fg {
namespace {

// Walkers at x 1.5 reach the guard wall (x 3.5) in under a second and the fort (x 5.5) in two.
class BaseMeleeEnemyTest : public testing::EnemyFixture {
  protected:
    Boar& Walker() {
        Boar& boar = Spawn<Boar>({1.5f, 4});
        Frames(1);
        boar.speed = 0.05f;
        return boar;
    }
    float X(BaseEnemy& e) { return e.gameObject().position().x; }
    // Nose (the box's right edge) against the wall's left side or the fort's front.
    static constexpr float kAtWall = kWallX - 0.15f - 0.5f;
    static constexpr float kAtFort = kFortX - 0.5f;
};

TEST_F(BaseMeleeEnemyTest, StopsAtTheGuardWallOnlyWhileAMeleeGuardStands) {
    testing::GuardProbe& guard = AddGuard();
    Boar& boar = Walker();
    Seconds(2);
    EXPECT_NEAR(X(boar), kAtWall, 0.06f);
    EXPECT_FALSE(boar.moving);
    // The first blow falls due 5 s into the run and lands on the guard, not the fort.
    Seconds(3.1f);
    EXPECT_EQ(guard.blows, std::vector<int>{4});
    EXPECT_EQ(Animation(boar), "attack");
    EXPECT_EQ(run->FortHealth, 100);

    // The last guard falls: the boar walks on to the fort and strikes it from then on.
    guard.gameObject().SetActive(false);
    Seconds(2);
    EXPECT_NEAR(X(boar), kAtFort, 0.06f);
    Seconds(3.5f);
    EXPECT_EQ(run->FortHealth, 96);
    EXPECT_EQ(guard.blows.size(), 1u);

    // Once it has touched the fort it stays there, even when a guard stands again.
    guard.gameObject().SetActive(true);
    Seconds(5);
    EXPECT_NEAR(X(boar), kAtFort, 0.06f);
    EXPECT_EQ(run->FortHealth, 92);
    EXPECT_EQ(guard.blows.size(), 1u);
}

TEST_F(BaseMeleeEnemyTest, WithoutGuardsItPassesTheWallAndStrikesTheFortEveryInterval) {
    Boar& boar = Walker();
    boar.timeBetweenAttacks = 2;
    Seconds(2);
    EXPECT_NEAR(X(boar), kAtFort, 0.06f);
    EXPECT_TRUE(boar.hitFortWall);
    // Blows at 2 s (the stop), 4 s and 6 s.
    Seconds(4.1f);
    EXPECT_EQ(run->FortHealth, 100 - 3 * 4);
    EXPECT_EQ(Events("fort_damage").size(), 3u);
}

TEST_F(BaseMeleeEnemyTest, HitWalkerStandsStillUntilItsFlinchEnds) {
    Boar& boar = Walker();
    float before = X(boar);
    Hit(boar, 1);
    Seconds(0.3f);
    EXPECT_EQ(X(boar), before);
    ASSERT_TRUE(RunUntil([&] { return !boar.isStunned; }, 1));
    Seconds(0.2f);
    EXPECT_GT(X(boar), before);
    EXPECT_EQ(Animation(boar), "walk");
}

TEST_F(BaseMeleeEnemyTest, StrikesWaitWhilePausedAndForTheDeadNone) {
    Boar& boar = Walker();
    boar.timeBetweenAttacks = 1;
    Seconds(2.2f);
    float fort = run->FortHealth;
    run->paused = true;
    Seconds(3);
    EXPECT_EQ(run->FortHealth, fort);
    run->paused = false;
    Hit(boar, 100);
    Seconds(2);
    EXPECT_EQ(run->FortHealth, fort);
}

}  // namespace
}  // namespace fg
