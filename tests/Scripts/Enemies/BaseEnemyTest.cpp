/*
 * Puts single enemies through hits, bleeding, slowing, enraging and death, using a fixture that
 * spawns them, strikes them and advances time. Effects reach an enemy mostly as messages, and the
 * tests then read its fields and animation, the run's counters and the recorded events. Run
 * settings that an enemy takes over at creation have to be set before it is spawned. Counters and
 * events build up over a whole test, so loops look at the latest event or at totals.
 */
#include <gtest/gtest.h>

#include "Scripts/Enemies/BaseEnemy.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"

namespace fg {
namespace {

using BaseEnemyTest = testing::EnemyFixture;

TEST_F(BaseEnemyTest, CreationScalesHealthAndDrawsLowerEnemiesInFront) {
    // Both are set before spawning because the enemy takes them over at creation: a base health of
    // 10 becomes 15.
    run->waves.enemyBaseIncrease = 1.5f;
    run->fortLocation = 6;
    // 3.125 x 100 is exactly 312.5, which goes to the even 312.
    BaseEnemy& front = Spawn<BaseEnemy>({-5, 3.125f});
    BaseEnemy& back = Spawn<BaseEnemy>({-5, 4.8f});
    EXPECT_EQ(front.maxHealth, 15);
    EXPECT_EQ(front.currentHealth, 15);
    EXPECT_EQ(front.fortLocation, 6);
    EXPECT_EQ(front.enrageTime, 20);

    Frames(1);
    auto order = [](BaseEnemy& e) {
        return e.gameObject().GetComponent<SkeletonAnimation>()->sortingOrder;
    };
    // The order is 1150 less a hundred times the height, so the lower enemy gets 838 against 670
    // and is drawn over the higher one.
    EXPECT_EQ(order(front), 1150 - 312);
    EXPECT_EQ(order(back), 1150 - 480);
    EXPECT_EQ(Animation(front), "walk");
}

struct CreditCase {
    const char* hit;
    bool enraged;
    bool slowed;
    bool bleeding;
    const char* credited;
};

TEST_F(BaseEnemyTest, KillIsCreditedByTheHitAndTheEnemysState) {
    // Being enraged outranks everything, even the bleed's own damage. After that, slow and then
    // poison change the credit, but only for hits by the champion or a guard; other causes keep
    // their own name.
    const CreditCase cases[] = {
        {"ChampionDamage", false, false, false, "ChampionDamage"},
        {"ChampionDamage", false, true, false, "ChampionWithSlowApplied"},
        {"ChampionDamage", false, false, true, "ChampionWithPoisonApplied"},
        {"ChampionDamage", false, true, true, "ChampionWithSlowApplied"},  // slow beats poison
        {"GuardDamage", false, false, false, "GuardDamage"},
        {"GuardDamage", false, false, true, "GuardWithPoisonApplied"},
        {"GuardDamage", false, true, true, "GuardWithSlowApplied"},
        {"PoisonDamage", false, true, true, "PoisonDamage"},
        {"Explosion", false, true, true, "Explosion"},
        {"ChampionDamage", true, true, true, "Enraged"},
        {"PoisonDamage", true, false, false, "Enraged"},
    };
    for (const CreditCase& c : cases) {
        BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
        enemy.enraged = c.enraged;
        if (c.slowed) {
            enemy.gameObject().SendMessage("Slow", 0.9f);
        }
        enemy.bleed = c.bleeding ? 1 : 0;
        Hit(enemy, 100, c.hit);
        // The list grows with each row, so the kill just made is the last one.
        auto kills = Events("kill");
        ASSERT_FALSE(kills.empty());
        EXPECT_EQ(kills.back()["cause"], c.credited)
            << c.hit << " " << c.enraged << c.slowed << c.bleeding;
    }
    // An enraged kill pays nothing but still counts.
    EXPECT_EQ(run->stats.TotalKills, 11);
    EXPECT_TRUE(run->currentEnemies.empty());
}

TEST_F(BaseEnemyTest, SurvivedHitShowsTheBarAndFlinchesThenTheEnemyWalksOn) {
    // The bar starts hidden, and the setup hangs it on the enemy before the test goes on. The
    // enemy itself has to show it at the first hit and hide it at death.
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4}, "skeletons/boar.json", [](GameObject& o, auto& e) {
        GameObject& bar = o.world().CreateObject("HealthBar", &o);
        bar.SetActive(false);
        GameObject& fill = o.world().CreateObject("Fill", &bar);
        e.healthBar = bar;
        e.healthForeground = &fill.AddComponent<SpriteRenderer>();
    });
    Frames(1);
    GameObject& bar = *enemy.healthBar;

    Hit(enemy, 4);
    EXPECT_EQ(run->stats.TotalDamageDealt, 4);
    EXPECT_TRUE(bar.activeSelf());
    // 6 of 10 health are left, so the fill shrinks to 0.6 of its width.
    EXPECT_FLOAT_EQ(enemy.healthForeground->gameObject().localScale().x, 0.6f);
    EXPECT_TRUE(enemy.isStunned);
    EXPECT_EQ(Animation(enemy), "attacked");
    auto hits = Events("hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["damage"], 4);
    EXPECT_EQ(hits[0]["cause"], "ChampionDamage");

    ASSERT_TRUE(RunUntil([&] { return !enemy.isStunned; }, 1));
    EXPECT_EQ(Animation(enemy), "walk");

    // Exactly the remaining health kills; an overkill reports only what was left.
    Hit(enemy, 50);
    // The first hit dealt 4 and the second only the 6 that were left, not 50.
    EXPECT_EQ(run->stats.TotalDamageDealt, 10);
    EXPECT_TRUE(enemy.alreadyKilled);
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_EQ(Animation(enemy), "down");
    // The enemy's own fields are read above, while it still exists. From here on only this
    // reference may be asked, since the body is removed within two seconds.
    ObjectRef gone(&enemy.gameObject());
    ASSERT_TRUE(RunUntil([&] { return !gone; }, 2));
    EXPECT_EQ(run->stats.TotalKills, 1);
}

TEST_F(BaseEnemyTest, BlowsOnAnEnemyAlreadyDownAddNoDamageDealt) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    Hit(enemy, 999999);  // a knockout
    // A knockout counts as the 10 health it took, so its huge figure never reaches the total.
    EXPECT_EQ(run->stats.TotalDamageDealt, 10);
    Hit(enemy, 999999);
    Hit(enemy, 3);
    EXPECT_EQ(run->stats.TotalDamageDealt, 10);
    EXPECT_EQ(run->stats.TotalKills, 1);
}

TEST_F(BaseEnemyTest, HealthOfExactlyZeroIsDead) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    // Exactly the full health, so it ends at 0 and not below: the boundary between alive and dead.
    Hit(enemy, 10);
    EXPECT_FALSE(enemy.IsAlive());
    EXPECT_EQ(run->stats.TotalKills, 1);
}

TEST_F(BaseEnemyTest, TwoKillingBlowsInOneStepCountOnce) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    Frames(1);
    Hit(enemy, 10);
    // The first blow has already killed it. The second may lower the health further, but score,
    // wave count and kill event stay at one, and the fall is not replaced by a flinch.
    Hit(enemy, 10, "GuardDamage");
    EXPECT_EQ(enemy.currentHealth, -10);  // the late blow still lands
    EXPECT_EQ(run->stats.TotalKills, 1);
    EXPECT_EQ(run->Score, 10);
    EXPECT_EQ(run->EnemiesKilledThisWave, 1);
    EXPECT_EQ(Events("kill").size(), 1u);
    EXPECT_EQ(Animation(enemy), "down");
}

TEST_F(BaseEnemyTest, BleedTicksOnTheClockStartedAtCreationAndStopsAtTimeScaleZero) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    // Raised from 10 so that the bleed cannot kill the enemy during the test.
    enemy.maxHealth = enemy.currentHealth = 100;
    Seconds(0.5f);
    enemy.gameObject().SendMessage("AddBleed", 3);
    enemy.gameObject().SendMessage("AddBleed", 0);
    enemy.gameObject().SendMessage("AddBleed", 2);
    // Bleeds add up: 3 + 0 + 2. Each tick then takes the whole 5.
    EXPECT_EQ(enemy.bleed, 5);

    // The first tick falls 2 s after creation, not 2 s after the bleed arrived.
    ASSERT_TRUE(RunUntil([&] { return enemy.currentHealth < 100; }, 3));
    EXPECT_NEAR(world.time().Now(), 2.0f, 0.02f);
    EXPECT_EQ(enemy.currentHealth, 95);
    EXPECT_EQ(Events("hit").back()["cause"], "PoisonDamage");

    world.time().timeScale = 0;
    Seconds(5);
    EXPECT_EQ(enemy.currentHealth, 95);
    world.time().timeScale = 1;
    // The clock stood still at about 2, so this brings it just past the tick at 4 and no further.
    Seconds(2.05f);
    EXPECT_EQ(enemy.currentHealth, 90);

    // A pause holds the bleed back as well, with the time scale still at 1.
    run->paused = true;
    Seconds(4);
    EXPECT_EQ(enemy.currentHealth, 90);
}

TEST_F(BaseEnemyTest, SlowsMultiplyAndTheLastTintStays) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    Frames(1);
    // Set after the first frame, so the expected products start from a known speed.
    enemy.speed = 0.1f;
    Skeleton& skeleton = enemy.gameObject().GetComponent<SkeletonAnimation>()->skeleton();

    // A factor of 1 and a bleed of 0 change nothing, so they must not colour the enemy either.
    enemy.gameObject().SendMessage("Slow", 1.0f);
    enemy.gameObject().SendMessage("AddBleed", 0);
    EXPECT_EQ(skeleton.tint(), Color::White());
    EXPECT_EQ(enemy.speed, 0.1f);

    enemy.gameObject().SendMessage("Slow", 0.5f);
    enemy.Slow(0.8f);
    // The factors multiply: 0.5 x 0.8 = 0.4, and 0.1 x 0.4 = 0.04. The first goes by message and
    // the second by a direct call, with the same effect.
    EXPECT_FLOAT_EQ(enemy.speed, 0.04f);
    EXPECT_FLOAT_EQ(enemy.speedPercentage, 0.4f);
    EXPECT_EQ(skeleton.tint(), (Color{0, 0, 1, 1}));

    enemy.gameObject().SendMessage("AddBleed", 1);
    // The slow is still in force, but the bleed came later and its colour replaces the blue.
    EXPECT_EQ(skeleton.tint(), (Color{243 / 255.0f, 61 / 255.0f, 65 / 255.0f, 1}));
}

TEST_F(BaseEnemyTest, DamageDoublesAtTwentySecondsAndEveryFiveAfterWhileNotPaused) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-5, 4});
    Seconds(19.9f);
    EXPECT_FALSE(enemy.enraged);
    EXPECT_EQ(enemy.damage, 4);
    Seconds(0.2f);
    EXPECT_TRUE(enemy.enraged);
    EXPECT_EQ(enemy.damage, 8);
    Seconds(5);
    EXPECT_EQ(enemy.damage, 16);

    // Paused, the steps fall due but wait; afterwards one doubling per frame catches up.
    run->paused = true;
    Seconds(10);
    EXPECT_EQ(enemy.damage, 16);
    run->paused = false;
    Frames(1);
    EXPECT_EQ(enemy.damage, 32);
    Frames(1);
    EXPECT_EQ(enemy.damage, 64);
}

TEST_F(BaseEnemyTest, DeathDropsARerollTokenAtTheWavesShareOfHalfAToken) {
    // The drop level is read when the enemy dies, so it is set anew for each kill. A visible coin
    // is the sign of a drop.
    auto killWithToken = [&](int dropLevel) {
        run->RerollDropLevel = dropLevel;
        BaseEnemy& enemy =
            Spawn<BaseEnemy>({-5, 4}, "skeletons/boar.json", [](GameObject& o, BaseEnemy& e) {
                GameObject& coin = o.world().CreateObject("Coin", &o);
                coin.SetActive(false);
                e.CollectCoin = coin;
            });
        Hit(enemy, 10);
        return enemy.CollectCoin->activeSelf();
    };
    // Wave 1 of 1 + 4 enemies: a chance of 0.5 / 5 per drop level.
    run->WaveNumber = 1;
    int tokens = 0;
    for (int i = 0; i < 10; ++i) {
        tokens += killWithToken(10) ? 1 : 0;  // a chance of 1
    }
    EXPECT_EQ(tokens, 10);
    EXPECT_EQ(run->Rerolls, 10);
    EXPECT_EQ(Events("token").size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(killWithToken(0));
    }
    EXPECT_EQ(run->Rerolls, 10);
}

TEST_F(BaseEnemyTest, PushBackMovesOneUnitBackAndFlinches) {
    BaseEnemy& enemy = Spawn<BaseEnemy>({-2, 4});
    Frames(1);
    enemy.gameObject().SendMessage("PushBack");
    // Enemies advance towards larger x, so back means one unit less.
    EXPECT_FLOAT_EQ(enemy.gameObject().position().x, -3);
    EXPECT_TRUE(enemy.isStunned);
    EXPECT_EQ(Animation(enemy), "attacked");
}

TEST_F(BaseEnemyTest, DeadEnemyIgnoresProjectilesButTheLivingAnswerThem) {
    BaseEnemy& living = Spawn<BaseEnemy>({-5, 4});
    BaseEnemy& dead = Spawn<BaseEnemy>({-1, 4});
    Frames(1);
    Hit(dead, 10);
    // Both shots sit half a unit above their enemy, so the only difference that matters is that
    // one enemy is dead.
    testing::ShotProbe& atLiving = Shoot({-5, 4.5f}, 5);
    testing::ShotProbe& atDead = Shoot({-1, 4.5f}, 5);
    Frames(2);
    ASSERT_EQ(atLiving.struck.size(), 1u);
    EXPECT_EQ(atLiving.struck[0], &living.gameObject());
    EXPECT_TRUE(atDead.struck.empty());
}

}  // namespace
}  // namespace fg
