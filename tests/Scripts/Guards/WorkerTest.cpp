/*
 * Drives a miner and carpenters through simulated time and checks how they walk, slow enemies and
 * repair the fort. A test builds its worker with Make, advances the clock with Steps or RunFor,
 * then reads the worker, the enemies or the fort. The shared game manager gm carries the fort's
 * health, its maximum and the pause flag, so a test sets these before moving time on. Pausing
 * stops repairs but not the miner's walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/Miner.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;
using guardtest::TestEnemy;

class MinerTest : public GuardWorld {};

TEST_F(MinerTest, WalksBetween11Point7And18TurningAtEachEndEvenWhilePaused) {
    Miner& miner = Make<Miner>({}, {13.08f, 3.8f, 0});
    gm->paused = true;
    float lowest = 100;
    float highest = 0;
    std::vector<float> turns;
    bool mirrored = miner.gameObject().mirrored();
    float last = 13.08f;
    for (int step = 0; step < 600; ++step) {
        Steps(1);
        const Vec3 p = miner.gameObject().position();
        // The distance is unsigned, so the check also holds on a turning step: the miner covers a
        // full 0.05 there too and is not clamped to the end.
        ASSERT_NEAR(std::abs(p.x - last), 0.05f, 1e-4f) << "step " << step;
        ASSERT_EQ(p.y, 3.8f);
        last = p.x;
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
        if (miner.gameObject().mirrored() != mirrored) {
            mirrored = miner.gameObject().mirrored();
            turns.push_back(p.x);
            // A turn at the left end must leave it facing right and one at the right end facing
            // left; 15 merely separates the two ends.
            EXPECT_EQ(miner.facingRight, p.x < 15) << "turned at " << p.x;
        }
    }
    EXPECT_NEAR(lowest, 11.7f, 0.05f);
    // The miner turns only once it has reached or passed the end, so the extremes may overshoot by
    // up to one step of 0.05.
    EXPECT_LE(lowest, 11.7f);
    EXPECT_NEAR(highest, 18, 0.05f);
    EXPECT_GE(highest, 18.0f);
    // 1.38 to the left end, then 6.3 per leg: the left end, the right end, the left end again.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_LT(turns[0], 12);
    EXPECT_GT(turns[1], 17);
    EXPECT_LT(turns[2], 12);
    EXPECT_EQ(Playing(miner), "walk");
}

TEST_F(MinerTest, UltimateSlowsEveryEnemyEveryThreeToSixSeconds) {
    TestEnemy& a = AddEnemy({-2, 4, 0});
    TestEnemy& b = AddEnemy({-4, 4, 0});
    Miner& miner = Make<Miner>({}, {13.08f, 3.8f, 0});
    RunFor(1);
    EXPECT_FALSE(miner.ultimateUnlocked);

    // A copy of the world's generator, taken just before the unlock, predicts the wait the miner
    // will draw. Any other draw in between would put the two out of step.
    Random twin = world.random();
    const float unlockedAt = Now();
    miner.UnlockUltimate();
    EXPECT_EQ(miner.nextUltimate - unlockedAt, static_cast<float>(twin.Range(3, 7)));

    std::vector<float> slowedAt;
    std::set<int> waits;
    float scheduledFrom = unlockedAt;
    float due = miner.nextUltimate;
    // With waits of at most 6 seconds, 80 seconds hold at least 80 / 6 = 13 casts, which leaves
    // room for each one coming up to a step late.
    while (Now() < unlockedAt + 80) {
        Steps(1);
        if (a.slows.size() > slowedAt.size()) {
            slowedAt.push_back(Now());
            EXPECT_GT(Now(), due);
            EXPECT_LE(Now(), due + kStep + 1e-3f);
            // The next wait counts from the cast itself, not from the time it was due. Rounding
            // removes the float error before the whole seconds are collected.
            waits.insert(static_cast<int>(std::lround(due - scheduledFrom)));
            scheduledFrom = Now();
            due = miner.nextUltimate;
        }
    }
    ASSERT_GE(slowedAt.size(), 12u);
    // Range(3, 7) leaves out its upper bound, so 7 must never turn up.
    EXPECT_EQ(waits, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(b.slows.size(), a.slows.size());
    for (float s : a.slows) {
        EXPECT_EQ(s, 0.8f);
    }
}

class CarpenterTest : public GuardWorld {
  protected:
    Carpenter& Worker(int repair, bool ultimate = false) {
        return Make<Carpenter>([=](Carpenter& c) {
            c.repairRate = 2;
            c.repair = repair;
            c.ultimateUnlocked = ultimate;
        });
    }
};

struct RepairCase {
    float health;
    int repair;
    bool ultimate;
    bool repairs;
    float healthAfter;
    float maxAfter;
};

TEST_F(CarpenterTest, RepairsUpToTheMaximumOrRaisesItWithTheUltimate) {
    const RepairCase cases[] = {
        {98, 5, false, true, 100, 100},
        {50, 5, false, true, 55, 100},
        {100, 5, false, false, 100, 100},
        {100, 5, true, true, 105, 105},
    };
    for (const auto& c : cases) {
        // Both values are reset for each case, since the ultimate raises the maximum as well as
        // the health.
        gm->MaxFortHealth = 100;
        gm->FortHealth = c.health;
        Carpenter& carpenter = Worker(c.repair, c.ultimate);
        // 1.9 and then 0.2 seconds straddle the 2-second rate, so exactly one repair falls between
        // the two checks.
        RunFor(1.9f);
        EXPECT_EQ(gm->FortHealth, c.health) << "not before its rate";
        RunFor(0.2f);
        EXPECT_EQ(gm->FortHealth, c.healthAfter) << c.health << " + " << c.repair;
        EXPECT_EQ(gm->MaxFortHealth, c.maxAfter) << c.health << " + " << c.repair;
        EXPECT_EQ(Playing(carpenter), c.repairs ? "repair" : "idle");
        // A carpenter left standing would go on repairing during the next case.
        world.DestroyImmediate(carpenter.gameObject());
    }
    const auto repairs = Traced("repair");
    ASSERT_EQ(repairs.size(), 3u);
    // The trace holds the health really gained: from 98 a repair of 5 is cut to 2 by the maximum
    // of 100.
    EXPECT_EQ(repairs[0], (nlohmann::json{{"amount", 2}, {"health", 100}}));
    EXPECT_EQ(repairs[2], (nlohmann::json{{"amount", 5}, {"health", 105}}));
}

TEST_F(CarpenterTest, AWholeFortCostsNoTimeSoTheNextDamageIsRepairedAtOnce) {
    Carpenter& carpenter = Worker(3);
    // Ten seconds are five full rates. The wait is long over when damage comes, so the very next
    // step repairs 90 to 93.
    RunFor(10);
    EXPECT_EQ(Playing(carpenter), "idle");
    gm->FortHealth = 90;
    Steps(1);
    EXPECT_EQ(gm->FortHealth, 93);
    EXPECT_EQ(Playing(carpenter), "repair");
    RunFor(0.6f);
    EXPECT_EQ(Playing(carpenter), "idle");
    // 0.6 + 1.3 = 1.9 seconds after that repair is still too early; the following 0.2 passes the
    // rate and gives 96.
    RunFor(1.3f);
    EXPECT_EQ(gm->FortHealth, 93);
    RunFor(0.2f);
    EXPECT_EQ(gm->FortHealth, 96);

    gm->paused = true;
    // More than two rates go by, so a timer that ignored the pause would show here.
    RunFor(5);
    EXPECT_EQ(gm->FortHealth, 96);
}

TEST_F(CarpenterTest, LevelsAddAPointToEachRepair) {
    Carpenter& carpenter = Worker(3);
    carpenter.LevelUp(2);
    EXPECT_EQ(carpenter.Level, 3);
    EXPECT_EQ(carpenter.repair, 5);
    gm->FortHealth = 50;
    RunFor(2.1f);
    EXPECT_EQ(gm->FortHealth, 55);
}

}  // namespace
}  // namespace fg
