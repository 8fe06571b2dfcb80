/*
 * Checks what the guard kinds share: timed buffs, level-up steps for damage and attack interval,
 * the rage bonus, and the trace line written per attack. Guards come from the fixture's Make,
 * which instantiates a template and runs a configure callback on the new component. Tests move
 * time by stepping the world 0.02 s at a time, so they can look just before and just after
 * something is due. Buffs and level-ups change the same fields in place, which is why their
 * interplay is tested too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/BaseRangedGuard.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;
using guardtest::TestEnemy;

class GuardCoreTest : public GuardWorld {};

class BuffTest : public GuardWorld {
  protected:
    // A ranged guard with a buff visual; it has no shot template, so it never fires.
    BaseRangedGuard& Ranged() {
        return Make<BaseRangedGuard>([](BaseRangedGuard& g) {
            GameObject& glow = g.world().CreateObject("Glow", &g.gameObject());
            glow.SetActive(false);
            g.buffVisualObject = glow;
        });
    }
};

TEST_F(BuffTest, RunsForItsLengthRepeatingUpgradeAndCannotBeRenewed) {
    BaseRangedGuard& guard = Ranged();
    Steps(1);
    const float start = Now();
    ASSERT_TRUE(guard.Buff(2, false));
    EXPECT_TRUE(guard.currentlyBuffed);
    EXPECT_EQ(guard.attackSpeed, 0.5f);
    EXPECT_TRUE(guard.buffVisualObject->activeSelf());
    EXPECT_EQ(Playing(guard), "upgrade");

    // A running buff refuses a new one outright: neither the longer length nor the ultimate flag
    // may leak into it.
    EXPECT_FALSE(guard.Buff(5, true));
    EXPECT_EQ(guard.buffLength, 2.0f);
    EXPECT_FALSE(guard.ultimateBuffed);

    // "upgrade" lasts 0.5 s and starts again as long as the buff runs.
    RunFor(1.3f);
    EXPECT_EQ(Playing(guard), "upgrade");
    while (guard.currentlyBuffed) {
        Steps(1);
    }
    // The end is noticed on a step, so it may come up to 0.02 s late; the 1e-4 absorbs float error
    // in the clock.
    EXPECT_GE(Now() - start, 2.0f - 1e-4f);
    EXPECT_LE(Now() - start, 2.0f + kStep + 1e-4f);
    EXPECT_EQ(guard.attackSpeed, 1.0f);
    EXPECT_FALSE(guard.buffVisualObject->activeSelf());
    RunFor(0.6f);
    EXPECT_EQ(Playing(guard), "idle");
    EXPECT_TRUE(guard.Buff(1, false));
}

TEST_F(BuffTest, ClericUltimateAddsBleedAndSlowForExactlyTheBuff) {
    BaseRangedGuard& guard = Ranged();
    guard.bleed = 2;
    guard.slow = 0.1f;
    ASSERT_TRUE(guard.Buff(1.5f, true));
    // The ultimate adds 5 bleed and 0.15 slow to the guard's own values. Starting from 2 and 0.1
    // instead of zero shows that the end takes the bonus away again and does not clear the fields.
    EXPECT_EQ(guard.bleed, 7);
    EXPECT_FLOAT_EQ(guard.slow, 0.25f);
    RunFor(1.4f);
    EXPECT_EQ(guard.bleed, 7);
    RunFor(0.2f);
    EXPECT_EQ(guard.bleed, 2);
    EXPECT_FLOAT_EQ(guard.slow, 0.1f);
}

TEST_F(BuffTest, LevelUpDuringTheBuffWorksOnTheHalvedInterval) {
    BaseRangedGuard& guard = Ranged();
    ASSERT_TRUE(guard.Buff(1, false));
    guard.LevelUp(1, true);
    // The buff halves 1 to 0.5 and the level-up takes 0.15 off that, giving 0.35. The end doubles
    // what is there, giving 0.7; putting back the value from before the buff would lose the
    // level-up.
    EXPECT_FLOAT_EQ(guard.attackSpeed, 0.35f);
    RunFor(1.1f);
    EXPECT_FLOAT_EQ(guard.attackSpeed, 0.7f);
}

TEST_F(BuffTest, EndsOnTimeForADownedMeleeGuardWhichCanBeBuffedAgainOnceRestored) {
    auto& guard = Make<MeleeGuard>([](MeleeGuard& g) {
        GameObject& glow = g.world().CreateObject("Glow", &g.gameObject());
        glow.SetActive(false);
        g.buffVisualObject = glow;
    });
    ASSERT_TRUE(guard.Buff(1, true));
    // This downs the guard and deactivates its object. The buff must still run out, or the guard
    // would return with a halved interval.
    guard.TakeDamage(1000);
    ASSERT_FALSE(guard.gameObject().activeSelf());
    RunFor(1.1f);
    EXPECT_FALSE(guard.currentlyBuffed);
    EXPECT_EQ(guard.attackSpeed, 1.0f);
    EXPECT_EQ(guard.bleed, 0);
    EXPECT_FALSE(guard.buffVisualObject->activeSelf());

    guard.ResetAfterWave();
    EXPECT_TRUE(guard.Buff(1, false));
}

TEST_F(GuardCoreTest, DamageStepsCompoundAndRoundHalvesToEven) {
    auto& melee = Make<MeleeGuard>();
    auto& ranged = Make<BaseRangedGuard>();
    auto& mage = Make<LightningMage>();
    // At 25 the melee step is 2.5, which goes to the even 2.
    const std::vector<float> meleeDamage{10, 11, 12, 13, 14, 15, 17, 19, 21, 23, 25, 27, 30};
    // These values fit a step of 5% of the current damage: 29 gives 1.45, so 1, while 30 gives
    // 1.5, so 2.
    const std::vector<float> mageDamage{25, 26, 27, 28, 29, 30, 32, 34, 36};
    // Index 0 is the starting damage at level 1, so the loop begins at 1. A melee step is a tenth
    // of the current damage, rounded: 14 gives 1.4, so 1, and 15 gives 1.5, so 2.
    for (std::size_t level = 1; level < meleeDamage.size(); ++level) {
        melee.LevelUp(1, false);
        EXPECT_EQ(melee.damage, meleeDamage[level]) << "melee level " << level + 1;
    }
    for (std::size_t level = 1; level < mageDamage.size(); ++level) {
        mage.LevelUp(1, false);
        EXPECT_EQ(mage.damage, mageDamage[level]) << "mage level " << level + 1;
    }
    // Ranged from 5: +1 per level up to 30, +2 up to 52, then +3.
    float expected = 5;
    while (expected < 60) {
        float step = expected < 30 ? 1 : (expected < 52 ? 2 : 3);
        ranged.LevelUp(1, false);
        expected += step;
        ASSERT_EQ(ranged.damage, expected);
    }

    // Several levels in one call compound the same way.
    auto& bulk = Make<MeleeGuard>();
    // Twelve levels from level 1 reach the last entry of meleeDamage. Each step starts from the
    // rounded damage; without rounding, 10 would grow to about 31.4.
    bulk.LevelUp(12, false);
    EXPECT_EQ(bulk.damage, 30);
    EXPECT_EQ(bulk.Level, 13);
}

struct IntervalCase {
    const char* kind;
    float start;
    std::vector<float> afterEachLevel;
};

TEST_F(GuardCoreTest, IntervalStepsStayWithinEachKindsBounds) {
    // The step comes off first and the result is then held within the kind's bounds. Ranged guards
    // lose 0.15 within 0.1 to 2, melee 0.05 with a floor of 0.1, mages 0.1 within 1 to 10. So a
    // ranged 3 becomes 2.85 and then 2.
    const IntervalCase cases[] = {
        {"ranged", 1, {0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.1f}},
        {"ranged above its upper bound", 3, {2, 1.85f}},
        {"melee", 0.2f, {0.15f, 0.1f, 0.1f}},
        {"melee below its lower bound", 0.02f, {0.1f}},
        {"mage", 1.2f, {1.1f, 1, 1}},
        {"mage above its upper bound", 12, {10, 9.9f}},
    };
    for (const auto& c : cases) {
        std::string kind = c.kind;
        BaseGuard* guard = nullptr;
        std::function<void()> levelUp;
        // The label also picks the type, so a new case must begin with "ranged" or "melee"; any
        // other text builds a mage.
        if (kind.starts_with("ranged")) {
            auto& g = Make<BaseRangedGuard>();
            levelUp = [&g] { g.LevelUp(1, false); };
            guard = &g;
        } else if (kind.starts_with("melee")) {
            auto& g = Make<MeleeGuard>();
            levelUp = [&g] { g.LevelUp(1, false); };
            guard = &g;
        } else {
            auto& g = Make<LightningMage>();
            levelUp = [&g] { g.LevelUp(1, false); };
            guard = &g;
        }
        guard->attackSpeed = c.start;
        for (std::size_t i = 0; i < c.afterEachLevel.size(); ++i) {
            levelUp();
            EXPECT_NEAR(guard->attackSpeed, c.afterEachLevel[i], 1e-5f)
                << c.kind << " after level-up " << i + 1;
        }
    }
}

struct RageCase {
    bool rage;
    float fortHealth;
    float damage;
    float adjusted;
};

TEST_F(GuardCoreTest, RageAddsTheFortsMissingShareOfHealth) {
    // The bonus is the damage times the share of fort health that is gone. At 25 of 100 the share
    // is 0.75, so 10 becomes 17.5; at 0 the damage doubles.
    const RageCase cases[] = {
        {false, 25, 10, 10}, {true, 100, 10, 10}, {true, 25, 10, 17.5f},
        {true, 50, 10, 15},  {true, 40, 5, 8},    {true, 0, 4, 8},
    };
    for (const auto& c : cases) {
        gm->rageUnlocked = c.rage;
        gm->FortHealth = c.fortHealth;
        gm->MaxFortHealth = 100;
        EXPECT_FLOAT_EQ(BaseGuard::RageAdjusted(c.damage), c.adjusted)
            << "fort at " << c.fortHealth << (c.rage ? " with" : " without") << " rage";
    }
}

// Every kind writes one "guard_attack" line per attack, when the attack begins: a shot fired, a
// lightning called (struck directly or blasting) or a melee strike, however many it reaches.
class AttackTraceTest : public GuardWorld {
  protected:
    Template shot{"Shot", [](GameObject&) {}};
    Template lightning{"Strike", [](GameObject& o) {
                           GameObject& blast = o.world().CreateObject("Explosion", &o);
                           blast.SetActive(false);
                       }};

    void SetUp() override {
        GuardWorld::SetUp();
        GameObject& wall = world.CreateObject("GuardWall");
        wall.SetPosition({4, 4, 0});
        auto& collider = wall.AddComponent<BoxCollider>();
        collider.size = {0.4f, 3};
        gm->guardWall = &collider;
    }
};

// Holds a factory rather than a guard, so that the guard is built after its enemies are in place
// and one at a time.
struct AttackTraceCase {
    const char* kind;
    std::function<BaseGuard&()> make;
};

TEST_F(AttackTraceTest, OneLinePerAttackForEveryKind) {
    const AttackTraceCase cases[] = {
        {"gunner",
         [this]() -> BaseGuard& {
             return Make<SnowballThrower>([this](auto& g) { g.projectileTemplate = &shot; });
         }},
        {"stomper",
         [this]() -> BaseGuard& {
             return Make<StomperGuard>([this](auto& g) { g.projectileTemplate = &shot; });
         }},
        {"mage striking directly",
         [this]() -> BaseGuard& {
             return Make<LightningMage>([this](auto& g) { g.lightning = &lightning; });
         }},
        {"mage blasting",
         [this]() -> BaseGuard& {
             return Make<LightningMage>([this](auto& g) {
                 g.lightning = &lightning;
                 g.specialUnlocked = true;
             });
         }},
        {"attacker", [this]() -> BaseGuard& { return Make<AttackGuard>(); }},
        {"attacker striking three",
         [this]() -> BaseGuard& {
             return Make<AttackGuard>([](auto& g) { g.ultimateLevel = 1; });
         }},
        {"tank", [this]() -> BaseGuard& { return Make<TankGuard>(); }},
    };
    for (const AttackTraceCase& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<TestEnemy*> enemies;
        for (float y : {3.4f, 4.0f, 4.6f}) {
            enemies.push_back(&AddEnemy({4, y, 0}, true, 0.2f));
        }
        // The recorder keeps the lines of earlier cases, so the count is compared before and
        // after.
        const std::size_t before = Traced("guard_attack").size();
        BaseGuard& guard = c.make();
        RunFor(1.5f);  // one interval of 1 s
        std::vector<nlohmann::json> lines = Traced("guard_attack");
        ASSERT_EQ(lines.size(), before + 1);
        const nlohmann::json& line = lines.back();
        EXPECT_EQ(line.size(), 2u) << line;
        EXPECT_EQ(line["by"], guard.gameObject().id()) << line;
        bool aimsAtAnEnemy = false;
        // Any of the three may be the target. The enemies go here and the guard below, so that
        // nothing is left over for the next case.
        for (TestEnemy* e : enemies) {
            aimsAtAnEnemy |= line["target"] == e->gameObject().id();
            world.DestroyImmediate(e->gameObject());
        }
        EXPECT_TRUE(aimsAtAnEnemy) << line;
        world.DestroyImmediate(guard.gameObject());
    }
}

}  // namespace
}  // namespace fg
