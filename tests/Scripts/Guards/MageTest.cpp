/*
 * Tests two magic defenders in a stepped world: one that buffs other guards and one that strikes
 * enemies with lightning. Each fixture builds its mage through a template, so the settings are in
 * place before the mage starts, and then lets time pass in fixed steps. The buff tests read the
 * guards' fields and the traced buff events. The lightning tests use a recording enemy and a
 * recording blast to tell a direct hit from an explosion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Guards/BaseRangedGuard.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;
using guardtest::TestEnemy;

class ClericTest : public GuardWorld {
  protected:
    // The settings are captured by value because the template keeps the function beyond this call.
    // The buff length of 2 is shorter than the 3 second interval used below, so a lone guard is
    // free again when its next turn comes.
    HealingMage& Cleric(float interval, bool ultimate = false) {
        return Make<HealingMage>([=](HealingMage& g) {
            g.buffInterval = interval;
            g.lengthOfBuff = 2;
            g.specialUnlocked = ultimate;
        });
    }
    // Making a guard does not enter it in the roster; without this entry the cleric would not find
    // it.
    BaseRangedGuard& Candidate() {
        auto& g = Make<BaseRangedGuard>();
        gm->roster.group(DefenderGroup::Ranged).emplace_back(g.gameObject());
        return g;
    }
};

TEST_F(ClericTest, AloneItNeverBuffsNorAnimatesAndItIsNeverBuffedItself) {
    HealingMage& cleric = Cleric(0.5f);
    // Entered in its kind list and in its group, so that it had the chance to pick itself and the
    // lack of buffs means something.
    gm->roster.kind(Types::Defenders::Cleric)->emplace_back(cleric.gameObject());
    gm->roster.group(DefenderGroup::Magic).emplace_back(cleric.gameObject());
    RunFor(5);
    EXPECT_EQ(Playing(cleric), "idle");
    EXPECT_TRUE(Traced("buff").empty());
    EXPECT_FALSE(cleric.Buff(3, true));
    EXPECT_FALSE(cleric.currentlyBuffed);
    EXPECT_EQ(cleric.attackSpeed, 1.0f);
}

TEST_F(ClericTest, BuffsAGuardAtItsIntervalPassingItsUltimate) {
    HealingMage& cleric = Cleric(3, true);
    BaseRangedGuard& guard = Candidate();
    // Stops just short of the interval. The loop below then goes one step at a time, so the checks
    // after it run in the very step of the buff, while the attack animation plays and the last
    // buff time still equals the present.
    RunFor(2.9f);
    EXPECT_FALSE(guard.currentlyBuffed);
    while (!guard.currentlyBuffed && Now() < 3.5f) {
        Steps(1);
    }
    ASSERT_TRUE(guard.currentlyBuffed);
    const float firstBuff = Now();
    EXPECT_TRUE(guard.ultimateBuffed);
    EXPECT_EQ(guard.bleed, 5);
    EXPECT_EQ(guard.buffLength, 2.0f);
    EXPECT_EQ(Playing(cleric), "attack");
    EXPECT_FLOAT_EQ(cleric.lastBuff, Now());
    EXPECT_EQ(Traced("buff"), (std::vector<nlohmann::json>{{{"target", guard.gameObject().id()},
                                                            {"by", cleric.gameObject().id()}}}));

    // The next buff comes 3 s after this one: the guard's buff has ended by then.
    while (Traced("buff").size() < 2 && Now() < 10) {
        Steps(1);
    }
    // Time moves in steps of 0.02 s, so the interval can be overshot by up to one step; the small
    // extra covers float rounding.
    EXPECT_NEAR(Now() - firstBuff, 3, kStep + 1e-3f);
}

TEST_F(ClericTest, WhileEveryCandidateIsBuffedItDrawsAgainAtEveryStep) {
    BaseRangedGuard& shortBuff = Candidate();
    BaseRangedGuard& longBuff = Candidate();
    // Both guards are buffed before the cleric exists, so it meets no free candidate from its
    // first step on.
    shortBuff.Buff(1, false);
    longBuff.Buff(100, false);
    HealingMage& cleric = Cleric(0.1f);
    RunFor(1.0f);
    EXPECT_TRUE(Traced("buff").empty());
    // A draw that finds nobody must not count as a buff. If it moved this time forward, the cleric
    // would wait a whole interval instead of trying again at the next step.
    EXPECT_LT(cleric.lastBuff, 0.1f);

    // Its one-second buff is over within a second and a half.
    ASSERT_TRUE(StepUntil([&] { return !shortBuff.currentlyBuffed; }, 1.5f));
    const float freed = Now();
    ASSERT_TRUE(StepUntil([&] { return shortBuff.currentlyBuffed; }, 1));
    // Each draw picks the free guard with even odds, so it is found within a few steps.
    EXPECT_LT(Now() - freed, 0.3f);
    EXPECT_FLOAT_EQ(cleric.lastBuff, Now());
}

class LightningTest : public GuardWorld {
  protected:
    // Stands in for the blast: keeps the damage it is set to and when it was switched on.
    class BlastRecorder : public Component {
      public:
        BlastRecorder() { HandleMessage("SetDamage", &BlastRecorder::SetDamage); }
        std::vector<int> damages;
        // Starts as true, so a test expecting false also fails when the damage message never
        // arrives.
        bool activeWhenSet = true;
        bool switchedOn = false;

      protected:
        void OnEnabled() override { switchedOn = true; }

      private:
        void SetDamage(int d) {
            damages.push_back(d);
            activeWhenSet = gameObject().activeSelf();
        }
    };

    std::vector<GameObject*> strikes;
    int damageSounds = 0;
    Template strike{"Strike", [this](GameObject& o) {
                        GameObject& blast = o.world().CreateObject("Explosion", &o);
                        // Switched off before the recorder is added, so building the strike does
                        // not already count as switching the blast on.
                        blast.SetActive(false);
                        blast.AddComponent<BlastRecorder>();
                        strikes.push_back(&o);
                    }};

    void SetUp() override {
        // The base step creates the run controller; its pointer is null until then.
        GuardWorld::SetUp();
        gm->hooks.playPlayerDamageSound = [this] { ++damageSounds; };
    }

    LightningMage& Mage(float damage, bool special) {
        return Make<LightningMage>([=, this](LightningMage& g) {
            g.lightning = &strike;
            g.damage = damage;
            g.specialUnlocked = special;
        });
    }
    BlastRecorder& Blast(std::size_t i) {
        return *strikes[i]->FindChild("Explosion")->GetComponent<BlastRecorder>();
    }
};

TEST_F(LightningTest, WithoutItsSpecialItStrikesTheTargetDirectlyWithSound) {
    TestEnemy& enemy = AddEnemy({-3, 4.2f, 0});
    LightningMage& mage = Mage(25, false);
    mage.bleed = 1;
    // No strike by 0.9 s and one by 1.1 s puts the first strike at about one second.
    RunFor(0.9f);
    EXPECT_TRUE(strikes.empty());
    RunFor(0.2f);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]->position(), (Vec3{-3, 4.2f, 0}));
    EXPECT_EQ(strikes[0]->rotationZ(), 90);
    ASSERT_EQ(enemy.hits.size(), 1u);
    EXPECT_EQ(enemy.hits[0].damage, 25.0f);
    EXPECT_EQ(enemy.hits[0].causeOfDamage, "GuardDamage");
    EXPECT_EQ(enemy.log, (std::vector<std::string>{"TakeDamage", "AddBleed", "Slow"}));
    EXPECT_EQ(enemy.bleeds[0], 1);
    EXPECT_EQ(enemy.slows[0], 1.0f);
    EXPECT_EQ(damageSounds, 1);
    // The blast child exists in this strike too, but without the special it must be neither set
    // nor switched on.
    EXPECT_TRUE(Blast(0).damages.empty());
    EXPECT_FALSE(Blast(0).switchedOn);
    EXPECT_EQ(Playing(mage), "mage_attack");
}

struct BlastCase {
    float damage;
    float fortHealth;  // rage unlocked below 100
    int blastDamage;
};

// Rage multiplies the damage by 2 minus the share of fort health left, and ties round to even. 25
// at half health gives 37.5 and so 38; 18.25 at zero health gives 36.5 and so 36. With rage locked
// the damage stays at 25.
TEST_F(LightningTest, ItsSpecialSetsOffABlastOfTheRoundedRageDamageInstead) {
    const BlastCase cases[] = {{25, 100, 25}, {25, 50, 38}, {18.25f, 0, 36}};
    TestEnemy& enemy = AddEnemy({-3, 4, 0});
    for (const auto& c : cases) {
        gm->rageUnlocked = c.fortHealth < 100;
        gm->FortHealth = c.fortHealth;
        // Emptied for each case so that index 0 is the strike of the current mage; the mage is
        // destroyed at the end so that it cannot strike during the next case.
        strikes.clear();
        LightningMage& mage = Mage(c.damage, true);
        RunFor(1.1f);
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_EQ(Blast(0).damages, std::vector<int>{c.blastDamage}) << c.damage;
        EXPECT_FALSE(Blast(0).activeWhenSet) << "set right before it is switched on";
        EXPECT_TRUE(Blast(0).switchedOn);
        world.DestroyImmediate(mage.gameObject());
    }
    // The recorder deals no damage, so any hit on the enemy would have come from the mage
    // directly.
    EXPECT_TRUE(enemy.hits.empty());
    EXPECT_EQ(damageSounds, 0);
}

TEST_F(LightningTest, WaitsForAnEnemyOnTheFieldAndHoldsWhilePaused) {
    Mage(25, false);
    TestEnemy& enemy = AddEnemy({-10, 4, 0});
    RunFor(2);
    EXPECT_TRUE(strikes.empty());
    // The mage has been ready since the first second, so one step after the enemy moves from -10
    // to -7 is enough for a strike.
    enemy.gameObject().SetPosition({-7, 4, 0});
    Steps(1);
    EXPECT_EQ(strikes.size(), 1u);
    // Only the flag is set and the world keeps stepping, so the mage itself has to hold back.
    gm->paused = true;
    RunFor(3);
    EXPECT_EQ(strikes.size(), 1u);
}

TEST_F(LightningTest, SpecialAndLevelUpAnimateWhenAsked) {
    LightningMage& mage = Mage(25, false);
    // Longer than the half-second animations, so the mage is back to idle. With no enemy around,
    // no attack animation can interfere.
    RunFor(0.6f);
    // The second argument decides about the animation: with false the level rises by 2, from 1 to
    // 3, and the mage stays idle.
    mage.LevelUp(2, false);
    EXPECT_EQ(Playing(mage), "idle");
    EXPECT_EQ(mage.Level, 3);
    mage.UnlockSpecial();
    EXPECT_TRUE(mage.specialUnlocked);
    EXPECT_EQ(Playing(mage), "upgrade");
    RunFor(0.6f);
    EXPECT_EQ(Playing(mage), "idle");
}

}  // namespace
}  // namespace fg
