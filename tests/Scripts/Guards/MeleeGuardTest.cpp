/*
 * Exercises melee guards in a simulated world by sending them damage, levelling them or letting
 * time run, then reads back health, bar scale, animation, roster answers and the messages the
 * enemies received. The fixture puts up one wall and hands its collider to gm, and enemies
 * overlapping that wall are what the guards strike. Guards come from one helper that wires up a
 * health bar before a test sets its own values. Tests that loop over cases keep one world for the
 * whole loop, so anything a case leaves at the wall would count in the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;
using guardtest::TestEnemy;

// A guard wall at x 4 with room for enemies to overlap it, and melee guards with health bars.
class MeleeGuardTest : public GuardWorld {
  protected:
    void SetUp() override {
        GuardWorld::SetUp();
        GameObject& wall = world.CreateObject("GuardWall");
        wall.SetPosition({4, 4, 0});
        auto& collider = wall.AddComponent<BoxCollider>();
        // Tall enough for the enemies these tests add, which stand at x 4 with y from 3 to 4.8.
        collider.size = {0.4f, 3};
        gm->guardWall = &collider;
    }

    template <class G>
    G& Melee(std::function<void(G&)> configure = {}) {
        // The callback is captured by copy, so it does not depend on this function's parameter
        // staying alive. It runs after the bar is wired, so a test's values have the last word.
        return Make<G>([configure](G& g) {
            GameObject& bar = g.world().CreateObject("HealthBar", &g.gameObject());
            g.healthBar = bar;
            g.healthForeground = g.world().CreateObject("Health", &bar);
            g.shieldForeground = g.world().CreateObject("Shield", &bar);
            // Hidden at first, so a bar found active after a hit was shown by that hit.
            bar.SetActive(false);
            if (configure) {
                configure(g);
            }
        });
    }

    // A bar's fill is its horizontal scale: 88 health out of 100 reads as 0.88.
    static float Fill(const ObjectRef& picture) { return picture->localScale().x; }

    // An enemy standing at the wall.
    TestEnemy& AtWall(float y) { return AddEnemy({4, y, 0}, true, 0.2f); }
};

// The first three fields are the input, the last two the expected result for a guard that starts
// with 100 health.
struct HitCase {
    int defence;
    int shield;
    float hit;
    int health;
    int shieldLeft;
};

// Defence comes off before the shield is touched. With defence 2 and shield 20, a hit of 8 becomes
// 6, the shield drops to 14 and health stays at 100. With no shield and defence 3, a hit of 10
// costs 7 and leaves 93.
TEST_F(MeleeGuardTest, HitsLoseDefenceRoundHalfToEvenAndShieldSoaksThem) {
    const HitCase cases[] = {
        {10, 0, 8, 99, 0},                        // no larger than the defence: still 1
        {0, 0, 12.5f, 88, 0},                     // 12.5 to the even 12
        {0, 0, 13.5f, 86, 0},                     // 13.5 to the even 14
        {3, 0, 10, 93, 0},    {0, 5, 8, 100, 0},  // the excess over the shield is lost
        {2, 20, 8, 100, 14},
    };
    for (const auto& c : cases) {
        auto& guard = Melee<MeleeGuard>([&c](MeleeGuard& g) {
            g.defence = c.defence;
            g.shield = c.shield;
        });
        // The hit travels as a float here, while the next test sends ints; the same message has to
        // work with both.
        guard.gameObject().SendMessage("TakeDamage", c.hit);
        EXPECT_EQ(guard.currentHealth, c.health) << "hit " << c.hit;
        EXPECT_EQ(guard.shield, c.shieldLeft) << "hit " << c.hit;
        EXPECT_TRUE(guard.healthBar->activeSelf());
        EXPECT_FLOAT_EQ(Fill(guard.healthForeground), c.health / 100.0f);
        // The shield is drawn on the same scale of 100 as health, so 14 left fills 0.14 of its
        // bar.
        EXPECT_FLOAT_EQ(Fill(guard.shieldForeground), c.shieldLeft / 100.0f);
    }
}

TEST_F(MeleeGuardTest, DownedAtZeroAndStandingAgainWithFullHealthAfterTheWave) {
    auto& tank = Melee<TankGuard>([](TankGuard& g) { g.shield = 10; });
    auto& attacker = Melee<AttackGuard>();
    // The guards are listed in the group by hand, since they were not summoned and the roster
    // queries below read this list.
    gm->roster.group(DefenderGroup::Melee) = {ObjectRef(tank.gameObject()),
                                              ObjectRef(attacker.gameObject())};
    Steps(1);
    // An enemy sends its whole-number damage.
    attacker.gameObject().SendMessage("TakeDamage", 60);
    attacker.gameObject().SendMessage("TakeDamage", 40);
    EXPECT_EQ(attacker.currentHealth, 0);
    EXPECT_FALSE(attacker.gameObject().activeSelf());
    // A downed guard stays in its group but is left out of the active ones.
    EXPECT_EQ(gm->roster.ActiveMelee(), (std::vector<ObjectRef>{tank.gameObject()}));
    // The shield of 10 takes this whole hit and the excess is lost, so health is still 100. The
    // shield has to be spent first, or the 200 that follows would not reach health either.
    tank.gameObject().SendMessage("TakeDamage", 20);
    tank.gameObject().SendMessage("TakeDamage", 200);
    EXPECT_FALSE(gm->roster.HasMeleeGuards());
    EXPECT_EQ(gm->roster.RandomMeleeGuard(), nullptr);
    // True although both guards are down: this query goes by who is listed, not by who is
    // standing.
    EXPECT_TRUE(gm->roster.HasNonClericGuard());
    EXPECT_EQ(gm->roster.group(DefenderGroup::Melee).size(), 2u);
    EXPECT_EQ(Traced("down").size(), 2u);

    // The casts give both pointers one type; a braced list of a TankGuard* and an AttackGuard*
    // would not compile in a range-for.
    for (MeleeGuard* g : {static_cast<MeleeGuard*>(&tank), static_cast<MeleeGuard*>(&attacker)}) {
        g->ResetAfterWave();
        EXPECT_TRUE(g->gameObject().activeSelf());
        EXPECT_EQ(g->currentHealth, 100);
        EXPECT_FALSE(g->healthBar->activeSelf());
        EXPECT_EQ(Fill(g->healthForeground), 1.0f);
        EXPECT_EQ(Playing(*g), "spawn");
    }
    EXPECT_EQ(tank.shield, 0) << "the shield is not restored";
    EXPECT_TRUE(gm->roster.HasMeleeGuards());
    EXPECT_EQ(Traced("reset").size(), 2u);
}

struct HealthCase {
    int health;
    int maxHealth;
    std::vector<int> levelsPerCall;
    int expectedHealth;
    int expectedMax;
};

// Growth is 5% compounded per level and brought to a whole number at the end of each call. One
// call with 3 levels gives 100 x 1.05^3 = 115.76, so 116; three calls of 1 go 105, 110, 115,
// because each starts from the whole number before it. Current health gains the same amount as the
// maximum, as in 40 + 5 = 45.
TEST_F(MeleeGuardTest, LevelUpsGrowMaximumHealthOncePerCall) {
    const HealthCase cases[] = {
        {40, 100, {1}, 45, 105},   {100, 100, {3}, 116, 116}, {100, 100, {1, 1, 1}, 115, 115},
        {-5, 100, {1}, 0, 105},  // a downed guard's health rises by the same amount
        {100, 100, {0}, 100, 100},
    };
    for (const auto& c : cases) {
        auto& guard = Melee<MeleeGuard>([&c](MeleeGuard& g) { g.maxHealth = c.maxHealth; });
        // Set on the finished guard so that health can differ from the maximum, or even be
        // negative.
        guard.currentHealth = c.health;
        int levels = 0;
        for (int l : c.levelsPerCall) {
            guard.LevelUp(l, false);
            levels += l;
        }
        EXPECT_EQ(guard.currentHealth, c.expectedHealth) << c.health << "/" << c.maxHealth;
        EXPECT_EQ(guard.maxHealth, c.expectedMax) << c.health << "/" << c.maxHealth;
        // Defence and level depend on the total of levels, not on how they are split over calls.
        EXPECT_EQ(guard.defence, levels);
        EXPECT_EQ(guard.Level, 1 + levels);
    }
}

TEST_F(MeleeGuardTest, LevelUpAndUltimateAnimateOnlyWhenAsked) {
    auto& guard = Melee<AttackGuard>();
    // Long enough for the spawn animation to give way to idle.
    RunFor(0.6f);
    EXPECT_EQ(Playing(guard), "idle");
    guard.LevelUp(1, false);
    EXPECT_EQ(Playing(guard), "idle");
    guard.LevelUp(1, true);
    EXPECT_EQ(Playing(guard), "upgrade");
    // Lets the first upgrade animation run out, so the last check cannot pass on what is left of
    // it.
    RunFor(0.6f);
    guard.UpgradeUltimate();
    EXPECT_EQ(guard.ultimateLevel, 1);
    EXPECT_EQ(Playing(guard), "upgrade");
}

struct StrikeCase {
    int ultimateLevel;
    int enemies;
    int struck;  // the first ones the wall reports, except at level 0 (one at random)
};

// The limit is 2 x level + 1, or the number of enemies if that is smaller: level 1 strikes 3 of 4,
// level 2 strikes 4 of 4 and 5 of 7.
TEST_F(MeleeGuardTest, AttackerStrikesOneOrTheFirstTwoPerUltimateLevelPlusOne) {
    const StrikeCase cases[] = {{0, 3, 1}, {1, 2, 2}, {1, 4, 3}, {2, 4, 4}, {2, 7, 5}};
    for (const auto& c : cases) {
        auto& guard = Melee<AttackGuard>([&c](AttackGuard& g) {
            g.ultimateLevel = c.ultimateLevel;
            g.bleed = 2;
            g.slow = 0.25f;
        });
        std::vector<TestEnemy*> enemies;
        for (int i = 0; i < c.enemies; ++i) {
            enemies.push_back(&AtWall(3 + 0.3f * static_cast<float>(i)));
        }
        // Time for exactly one strike, which is why each struck enemy must hold a single hit.
        RunFor(1.0f);
        int struck = 0;
        for (int i = 0; i < c.enemies; ++i) {
            const TestEnemy& e = *enemies[static_cast<std::size_t>(i)];
            if (e.hits.empty()) {
                continue;
            }
            ++struck;
            if (c.ultimateLevel > 0) {
                EXPECT_LT(i, c.struck) << "ultimate " << c.ultimateLevel << ": in query order";
            }
            EXPECT_EQ(e.hits.size(), 1u);
            EXPECT_EQ(e.hits[0].damage, 10.0f);
            EXPECT_EQ(e.hits[0].causeOfDamage, "GuardDamage");
            EXPECT_EQ(e.log, (std::vector<std::string>{"TakeDamage", "AddBleed", "Slow"}));
            EXPECT_EQ(e.bleeds[0], 2);
            // The guard stores the share of speed taken away, the enemy receives the share it
            // keeps: 1 - 0.25 = 0.75.
            EXPECT_EQ(e.slows[0], 0.75f);
        }
        EXPECT_EQ(struck, c.struck) << "ultimate " << c.ultimateLevel << ", " << c.enemies;
        EXPECT_EQ(Playing(guard), "attacker_attack");
        // The next case counts enemies at the same wall, so this one's enemies and guard have to
        // go first.
        for (TestEnemy* e : enemies) {
            world.DestroyImmediate(e->gameObject());
        }
        world.DestroyImmediate(guard.gameObject());
    }
}

TEST_F(MeleeGuardTest, AttackerKeepsTryingWhileOnlyOtherThingsTouchTheWall) {
    auto& guard = Melee<AttackGuard>();
    GameObject& snowball = world.CreateObject("snowball");
    snowball.SetTag("projectile");
    snowball.SetPosition({4, 4, 0});
    snowball.AddComponent<CircleCollider>().radius = 0.1f;
    RunFor(1.5f);
    EXPECT_EQ(Playing(guard), "attacker_attack") << "every attempt animates";
    // Kept to show that the later strike moves this time forward.
    const float before = guard.lastAttack;

    world.DestroyImmediate(snowball);
    TestEnemy& enemy = AtWall(4);
    gm->rageUnlocked = true;
    gm->FortHealth = 50;
    Steps(1);
    ASSERT_EQ(enemy.hits.size(), 1u) << "the interval had long passed: strikes at once";
    EXPECT_EQ(enemy.hits[0].damage, 15.0f);
    EXPECT_GT(guard.lastAttack, before);
    // The two runs bracket the interval of about a second: nothing new after 0.9, a second hit by
    // 1.1.
    RunFor(0.9f);
    EXPECT_EQ(enemy.hits.size(), 1u);
    RunFor(0.2f);
    EXPECT_EQ(enemy.hits.size(), 2u);

    gm->paused = true;
    // Unpaused, three seconds would hold several more strikes.
    RunFor(3);
    EXPECT_EQ(enemy.hits.size(), 2u);
}

TEST_F(MeleeGuardTest, TankWithItsUltimatePushesBackBeforeItStrikes) {
    for (int ultimate : {0, 1}) {
        auto& tank = Melee<TankGuard>([ultimate](TankGuard& g) { g.ultimateLevel = ultimate; });
        TestEnemy& enemy = AtWall(4);
        RunFor(1.0f);
        ASSERT_EQ(enemy.hits.size(), 1u);
        if (ultimate > 0) {
            EXPECT_EQ(enemy.log,
                      (std::vector<std::string>{"PushBack", "TakeDamage", "AddBleed", "Slow"}));
            // Index 1 is the TakeDamage entry of the log, so this is where the enemy stood when
            // the damage arrived: 4 - 1 = 3.
            EXPECT_EQ(enemy.xAtMessage[1], 3.0f) << "damaged after moving back 1 unit";
        } else {
            EXPECT_EQ(enemy.log, (std::vector<std::string>{"TakeDamage", "AddBleed", "Slow"}));
        }
        EXPECT_EQ(Playing(tank), "attack");
        world.DestroyImmediate(enemy.gameObject());
        world.DestroyImmediate(tank.gameObject());
    }
}

TEST_F(MeleeGuardTest, TankDrawingANonEnemyDoesNothingAndReturnsToIdleEvenWhenBuffed) {
    auto& tank = Melee<TankGuard>();
    GameObject& rock = world.CreateObject("rock");
    // The tag begins with "enemy" but must not make the rock a target.
    rock.SetTag("enemy_projectile");
    rock.SetPosition({4, 4, 0});
    rock.AddComponent<CircleCollider>().radius = 0.1f;
    RunFor(1.5f);
    EXPECT_EQ(Playing(tank), "idle") << "no attack animation without a strike";

    world.DestroyImmediate(rock);
    TestEnemy& enemy = AtWall(4);
    tank.Buff(10, false);
    // One step is enough for a strike, so the fruitless tries before it did not make the tank wait
    // a new interval.
    Steps(1);
    EXPECT_EQ(enemy.hits.size(), 1u);
    EXPECT_EQ(Playing(tank), "attack");
    // With no enemy left there is no second strike, so the attack animation can end while the buff
    // still runs.
    world.DestroyImmediate(enemy.gameObject());
    RunFor(0.6f);
    EXPECT_TRUE(tank.currentlyBuffed);
    EXPECT_EQ(Playing(tank), "idle");
}

}  // namespace
}  // namespace fg
