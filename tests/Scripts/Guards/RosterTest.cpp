/*
 * Checks how the roster takes in defenders and passes perks on to them. The fixture holds one
 * template per kind; summoning through it places the defender in its group's next slot, sets its
 * draw order and brings it level with the first of its kind. Perks are then applied by kind
 * through gm or the roster, and the tests read the results from components, roster lists and trace
 * entries. Defenders pile up in one world during a test, so slot numbers and trace counts depend
 * on what was summoned earlier, unless the roster is cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using D = Types::Defenders;
using guardtest::GuardWorld;
using guardtest::TestEnemy;

// One shared base value, so any draw order other than 50 in the slot cases was set by the roster.
constexpr int kTemplateOrder = 50;

// One template per kind, all drawn at order 50, as the scene would file them.
class RosterTest : public GuardWorld {
  protected:
    // The hero and fort builders add nothing, so those objects carry no guard or skeleton
    // component and must not be passed to As. The map is built with the fixture object, before
    // SetUp runs.
    std::map<D, Template> templates{
        {D::Attacker, GuardTemplate<AttackGuard>("Attacker", {}, kTemplateOrder)},
        {D::Tank, GuardTemplate<TankGuard>("Tank", {}, kTemplateOrder)},
        {D::Gunner, GuardTemplate<SnowballThrower>("Gunner", {}, kTemplateOrder)},
        {D::Stomper, GuardTemplate<StomperGuard>("Stomper", {}, kTemplateOrder)},
        {D::Cleric, GuardTemplate<HealingMage>("Cleric", {}, kTemplateOrder)},
        {D::Mage, GuardTemplate<LightningMage>("Mage", {}, kTemplateOrder)},
        {D::Miner, GuardTemplate<Miner>("Miner", {}, kTemplateOrder)},
        {D::Carpenter, GuardTemplate<Carpenter>("Carpenter", {}, kTemplateOrder)},
        {D::Champion, Template{"Hero", [](GameObject&) {}}},
        {D::Castle, Template{"Fort", [](GameObject&) {}}},
    };

    // Empties the roster, as at the start of a new run.
    void ClearRoster() { gm->roster.Clear(); }

    // Returns the newest root object, which relies on Summon creating the defender as a root and
    // making no other root after it. A kind without a template throws from at().
    GameObject& Summon(D kind) {
        gm->roster.Summon(kind, templates.at(kind));
        return *world.roots().back();
    }
    static int Order(const GameObject& o) {
        return o.GetComponent<SkeletonAnimation>()->sortingOrder;
    }
    // Dereferences without a check, so the object must have the component. A base class works too:
    // MeleeGuard is found on both attackers and tanks.
    template <class G>
    static G& As(GameObject& o) {
        return *o.GetComponent<G>();
    }
};

// The first gunner reaches level 1 + 3 = 4 and ultimate 2 before the second arrives. The newcomer
// has to match that at once, with the same damage and attack speed, while still showing its spawn
// animation.
TEST_F(RosterTest, SecondGunnerJoinsLevelWithTheFirstWithoutAnimating) {
    GameObject& first = Summon(D::Gunner);
    Steps(1);
    gm->LevelUpDefender(D::Gunner, 3);
    gm->roster.UpgradeUltimate(D::Gunner);
    gm->roster.UpgradeUltimate(D::Gunner);
    ASSERT_EQ(As<SnowballThrower>(first).Level, 4);

    GameObject& second = Summon(D::Gunner);
    auto& newcomer = As<SnowballThrower>(second);
    EXPECT_EQ(newcomer.Level, 4);
    EXPECT_EQ(newcomer.ultimateLevel, 2);
    EXPECT_EQ(newcomer.damage, As<SnowballThrower>(first).damage);
    EXPECT_FLOAT_EQ(newcomer.attackSpeed, As<SnowballThrower>(first).attackSpeed);
    // The first gunner holds slot 0, so the second stands at index 1.
    EXPECT_EQ(second.position(), DefenderRoster::RangedGuardPositions[1]);
    Steps(1);
    EXPECT_EQ(Playing(newcomer), "spawn") << "no upgrade animation for the catch-up";
    EXPECT_EQ(gm->roster.kind(Types::Defenders::Gunner)->size(), 2u);
}

TEST_F(RosterTest, EveryKindCatchesUpWithTheFirstOfItsKind) {
    // Earlier kinds stay in the roster, which matters for attackers and tanks as they share a
    // group. If the first tank caught up with the level 3 attackers, its own perk would take it to
    // 5 and the second tank would not be at 3.
    for (D kind : {D::Attacker, D::Tank, D::Stomper, D::Cleric, D::Mage, D::Carpenter, D::Miner}) {
        GameObject& first = Summon(kind);
        gm->LevelUpDefender(kind, 2);
        gm->roster.UpgradeUltimate(kind);
        GameObject& second = Summon(kind);
        std::string what(DefenderName(kind));
        switch (kind) {
            case D::Attacker:
            case D::Tank: {
                auto& a = As<MeleeGuard>(first);
                auto& b = As<MeleeGuard>(second);
                EXPECT_EQ(b.Level, 3) << what;
                EXPECT_EQ(b.ultimateLevel, 1) << what;
                EXPECT_EQ(b.damage, a.damage) << what;
                EXPECT_EQ(b.maxHealth, 110) << what;  // 100 x 1.05^2 = 110.25
                // The newcomer's health rises along with its maximum, so it joins unhurt.
                EXPECT_EQ(b.currentHealth, 110) << what;
                EXPECT_EQ(b.defence, 2) << what;
                break;
            }
            case D::Stomper:
                EXPECT_EQ(As<StomperGuard>(second).Level, 3) << what;
                EXPECT_EQ(As<StomperGuard>(second).ultimateLevel, 1) << what;
                EXPECT_EQ(As<StomperGuard>(second).damage, 7) << what;
                break;
            case D::Cleric:
                EXPECT_EQ(As<HealingMage>(second).Level, 3) << what;
                EXPECT_TRUE(As<HealingMage>(second).specialUnlocked) << what;
                break;
            case D::Mage:
                EXPECT_EQ(As<LightningMage>(second).Level, 3) << what;
                EXPECT_TRUE(As<LightningMage>(second).specialUnlocked) << what;
                EXPECT_EQ(As<LightningMage>(second).damage, 27) << what;
                break;
            case D::Carpenter:
                EXPECT_EQ(As<Carpenter>(second).Level, 3) << what;
                EXPECT_EQ(As<Carpenter>(second).repair, As<Carpenter>(first).repair) << what;
                EXPECT_TRUE(As<Carpenter>(second).ultimateUnlocked) << what;
                break;
            case D::Miner: {
                auto& m = As<Miner>(second);
                EXPECT_EQ(m.Level, 3) << what;
                EXPECT_TRUE(m.ultimateUnlocked) << what;
                // nextUltimate is a point in time, so the wait is what remains after subtracting
                // the present. No time passes in this test, so the difference is still the full
                // wait: a whole number of seconds from 3 to 6.
                const float wait = m.nextUltimate - Now();
                EXPECT_GE(wait, 3) << what;
                EXPECT_LE(wait, 6) << what;
                EXPECT_EQ(wait, std::floor(wait)) << what;
                break;
            }
            default:
                break;
        }
    }
}

struct SlotCase {
    std::vector<D> summons;
    // Of the last summon: its index in its group, its place and its draw order.
    std::size_t slot;
    Vec3 place;
    int order;
};

// Slots are counted per group, not per kind: in gunner, stomper, gunner the last one gets ranged
// slot 2. Melee guards are drawn at the template's order plus slot plus one, so slot 2 gives 50 +
// 2 + 1 = 53. The others keep 50, except that the sixth magic slot is drawn at 10000.
TEST_F(RosterTest, GroupsFillTheirSlotsInOrderWithTheirDrawOrders) {
    const auto& ranged = DefenderRoster::RangedGuardPositions;
    const auto& melee = DefenderRoster::MeleeGuardPositions;
    const auto& magic = DefenderRoster::MagicGuardPositions;
    const SlotCase cases[] = {
        {{D::Gunner}, 0, ranged[0], kTemplateOrder},
        {{D::Gunner, D::Stomper}, 1, ranged[1], kTemplateOrder},
        {{D::Gunner, D::Stomper, D::Gunner}, 2, ranged[2], kTemplateOrder},
        {{D::Attacker}, 0, melee[0], kTemplateOrder + 1},
        {{D::Attacker, D::Tank, D::Attacker}, 2, melee[2], kTemplateOrder + 3},
        {{D::Cleric, D::Mage, D::Cleric, D::Mage, D::Cleric}, 4, magic[4], kTemplateOrder},
        {{D::Cleric, D::Mage, D::Cleric, D::Mage, D::Cleric, D::Mage}, 5, magic[5], 10000},
        {{D::Miner, D::Miner}, 1, DefenderRoster::MinerPositions[1], kTemplateOrder},
        {{D::Carpenter, D::Carpenter}, 1, DefenderRoster::CarpenterPositions[1], kTemplateOrder},
        {{D::Castle}, 0, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        // Without this, slots taken in the previous case would push the next summons further
        // along.
        ClearRoster();
        // Clearing the roster does not shorten the trace, so entries are counted from here.
        const std::size_t traced = Traced("summon").size();
        GameObject* last = nullptr;
        for (D kind : c.summons) {
            last = &Summon(kind);
        }
        const std::string what =
            std::string(DefenderName(c.summons.back())) + " #" + std::to_string(c.summons.size());
        EXPECT_EQ(last->position(), c.place) << what;
        // The fort has no skeleton, so its draw order is not compared.
        if (auto* skeleton = last->GetComponent<SkeletonAnimation>()) {
            EXPECT_EQ(skeleton->sortingOrder, c.order) << what;
        }
        const auto summons = Traced("summon");
        ASSERT_EQ(summons.size(), traced + c.summons.size());
        // The fort belongs to no slot list and is traced with -1.
        const int slot = c.summons.back() == D::Castle ? -1 : static_cast<int>(c.slot);
        EXPECT_EQ(summons.back(), (nlohmann::json{{"kind", DefenderName(c.summons.back())},
                                                  {"slot", slot},
                                                  {"target", last->id()}}))
            << what;
    }
}

TEST_F(RosterTest, GroupListsInterleaveKindsAndCapsAreTheSlotCounts) {
    GameObject& g1 = Summon(D::Gunner);
    GameObject& s1 = Summon(D::Stomper);
    GameObject& g2 = Summon(D::Gunner);
    // The group list keeps the order of summoning across kinds, while each kind's list holds just
    // its own.
    EXPECT_EQ(gm->roster.group(DefenderGroup::Ranged), (std::vector<ObjectRef>{g1, s1, g2}));
    EXPECT_EQ(*gm->roster.kind(Types::Defenders::Gunner), (std::vector<ObjectRef>{g1, g2}));
    EXPECT_EQ(*gm->roster.kind(Types::Defenders::Stomper), (std::vector<ObjectRef>{s1}));
    EXPECT_EQ(DefenderRoster::Slots(DefenderGroup::Ranged).size(), 6u);
    EXPECT_EQ(DefenderRoster::Slots(DefenderGroup::Melee).size(), 6u);
    EXPECT_EQ(DefenderRoster::Slots(DefenderGroup::Magic).size(), 6u);
    EXPECT_EQ(DefenderRoster::Slots(DefenderGroup::Miners).size(), 2u);
    EXPECT_EQ(DefenderRoster::Slots(DefenderGroup::Carpenters).size(), 2u);

    // Beyond the cap (the perks prevent it) a defender joins without a slot.
    Summon(D::Carpenter);
    Summon(D::Carpenter);
    // Two carpenters fill both slots, so this one is still listed in the group but stays at the
    // origin, with a single message logged.
    GameObject& third = Summon(D::Carpenter);
    EXPECT_EQ(gm->roster.group(DefenderGroup::Carpenters).size(), 3u);
    EXPECT_EQ(third.position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"\"Carpenter\" has no free slot and stays at the origin"});

    // The hero takes no slot either, so it is left where it was created.
    GameObject& hero = Summon(D::Champion);
    EXPECT_EQ(hero.position(), (Vec3{0, 0, 0}));
}

struct LevelCase {
    D kind;
    const char* animation;  // played after a level-up perk, or none
};

// Two defenders of each kind get one perk of 2 levels, which takes them from level 1 to 3.
// Carpenters and miners do not play an upgrade animation and carry on with what they were doing.
TEST_F(RosterTest, LevelUpPerksRaiseEveryDefenderOfTheKind) {
    const LevelCase cases[] = {
        {D::Attacker, "upgrade"}, {D::Tank, "upgrade"},   {D::Gunner, "upgrade"},
        {D::Stomper, "upgrade"},  {D::Cleric, "upgrade"}, {D::Mage, "upgrade"},
        {D::Carpenter, "idle"},   {D::Miner, "walk"},
    };
    for (const auto& c : cases) {
        GameObject& a = Summon(c.kind);
        GameObject& b = Summon(c.kind);
        if (c.kind == D::Tank) {
            As<TankGuard>(b).TakeDamage(1000);  // downed defenders are levelled too
        }
        // Lets the spawn animation end, so the one seen later comes from the perk.
        RunFor(0.6f);
        gm->LevelUpDefender(c.kind, 2);
        for (GameObject* o : {&a, &b}) {
            const std::string what(DefenderName(c.kind));
            // Stays 0 if no known component is found, which then fails against the expected 3. The
            // level is declared on the separate classes tried below, so each is asked for in turn.
            int level = 0;
            if (auto* g = o->GetComponent<MeleeGuard>()) {
                level = g->Level;
            } else if (auto* r = o->GetComponent<BaseRangedGuard>()) {
                level = r->Level;
            } else if (auto* h = o->GetComponent<HealingMage>()) {
                level = h->Level;
            } else if (auto* m = o->GetComponent<LightningMage>()) {
                level = m->Level;
            } else if (auto* w = o->GetComponent<Carpenter>()) {
                level = w->Level;
                EXPECT_EQ(w->repair, 3) << what;
            } else if (auto* n = o->GetComponent<Miner>()) {
                level = n->Level;
            }
            EXPECT_EQ(level, 3) << what;
            // A downed tank is inactive, so its level is checked but its animation is not.
            if (o->activeSelf()) {
                EXPECT_EQ(Playing(*o->GetComponent<BaseGuard>()), c.animation) << what;
            }
        }
        // The trace records the level reached, 3, not the 2 levels gained.
        EXPECT_EQ(Traced("level_up").back(),
                  (nlohmann::json{{"kind", DefenderName(c.kind)}, {"level", 3}}));
    }
}

TEST_F(RosterTest, LevelUpPerksForTheFortAndTheHero) {
    std::vector<int> heroLevels;
    // The hero is levelled through this hook rather than a roster entry, so the test can only see
    // the number passed on. The lambda refers to a local vector and must not be called after the
    // test ends.
    gm->hooks.levelUpChampion = [&](int levels) { heroLevels.push_back(levels); };
    gm->LevelUpDefender(D::Castle, 3);
    // Three levels still give a single 5% step, 100 to 105; compounding per level would give 116.
    EXPECT_EQ(gm->MaxFortHealth, 105) << "the fort rises once whatever the levels";
    EXPECT_EQ(gm->FortHealth, 105);
    gm->LevelUpDefender(D::Champion, 2);
    EXPECT_EQ(heroLevels, std::vector<int>{2});
}

TEST_F(RosterTest, UltimatePerksApplyToEveryDefenderOfTheKind) {
    for (D kind : {D::Attacker, D::Tank, D::Gunner, D::Stomper}) {
        GameObject& a = Summon(kind);
        GameObject& b = Summon(kind);
        RunFor(0.6f);
        gm->roster.UpgradeUltimate(kind);
        for (GameObject* o : {&a, &b}) {
            auto* melee = o->GetComponent<MeleeGuard>();
            // Covers the four kinds in this loop, which are either melee or ranged; another kind
            // would make As dereference null.
            int ultimate = melee ? melee->ultimateLevel : As<BaseRangedGuard>(*o).ultimateLevel;
            EXPECT_EQ(ultimate, 1) << DefenderName(kind);
            EXPECT_EQ(Playing(*o->GetComponent<BaseGuard>()), "upgrade") << DefenderName(kind);
        }
    }
    GameObject& cleric = Summon(D::Cleric);
    GameObject& mage = Summon(D::Mage);
    GameObject& carpenter = Summon(D::Carpenter);
    GameObject& miner = Summon(D::Miner);
    RunFor(0.6f);
    for (D kind : {D::Cleric, D::Mage, D::Carpenter, D::Miner}) {
        gm->roster.UpgradeUltimate(kind);
    }
    EXPECT_TRUE(As<HealingMage>(cleric).specialUnlocked);
    // Unlocking the cleric's special leaves it idle, unlike the mage's below, which plays the
    // upgrade animation.
    EXPECT_EQ(Playing(As<HealingMage>(cleric)), "idle");
    EXPECT_TRUE(As<LightningMage>(mage).specialUnlocked);
    EXPECT_EQ(Playing(As<LightningMage>(mage)), "upgrade");
    EXPECT_TRUE(As<Carpenter>(carpenter).ultimateUnlocked);
    EXPECT_TRUE(As<Miner>(miner).ultimateUnlocked);
    EXPECT_GE(As<Miner>(miner).nextUltimate - Now(), 3);
    // One entry per perk, not per defender: four from the loop over pairs and four from the single
    // defenders.
    EXPECT_EQ(Traced("ultimate").size(), 8u);
}

TEST_F(RosterTest, ClericsPickStandingMeleeRangedAndMagesButNeverClericsOrWorkers) {
    EXPECT_EQ(gm->roster.RandomGuard(), nullptr);
    EXPECT_EQ(gm->roster.RandomMeleeGuard(), nullptr);
    Summon(D::Cleric);
    Summon(D::Miner);
    Summon(D::Carpenter);
    // A cleric and two workers are present, yet there is still nobody to pick.
    EXPECT_EQ(gm->roster.RandomGuard(), nullptr);
    EXPECT_FALSE(gm->roster.HasNonClericGuard());

    GameObject& downed = Summon(D::Attacker);
    GameObject& standing = Summon(D::Tank);
    GameObject& gunner = Summon(D::Gunner);
    GameObject& mage = Summon(D::Mage);
    As<AttackGuard>(downed).TakeDamage(1000);
    std::set<GameObject*> picked;
    // With three candidates drawn about evenly, 200 draws practically never miss one, so the set
    // shows both who can be picked and who cannot.
    for (int i = 0; i < 200; ++i) {
        picked.insert(gm->roster.RandomGuard());
    }
    EXPECT_EQ(picked, (std::set<GameObject*>{&standing, &gunner, &mage}));

    std::set<GameObject*> melee;
    // Just one melee guard is standing, so repeated draws would expose the downed one if it were
    // still a candidate.
    for (int i = 0; i < 50; ++i) {
        melee.insert(gm->roster.RandomMeleeGuard());
    }
    EXPECT_EQ(melee, std::set<GameObject*>{&standing});

    As<TankGuard>(standing).TakeDamage(1000);
    EXPECT_EQ(gm->roster.RandomMeleeGuard(), nullptr);
    EXPECT_FALSE(gm->roster.HasMeleeGuards());
    // The gunner and the mage are still there, and neither is a cleric.
    EXPECT_TRUE(gm->roster.HasNonClericGuard());

    // Unlike being downed, this takes the guard out of both its group and its kind list. The
    // attacker is down as well but keeps its place in both.
    gm->roster.KillGuard(standing);
    EXPECT_EQ(gm->roster.group(DefenderGroup::Melee), std::vector<ObjectRef>{downed});
    EXPECT_TRUE(gm->roster.kind(Types::Defenders::Tank)->empty());
    EXPECT_EQ(*gm->roster.kind(Types::Defenders::Attacker), std::vector<ObjectRef>{downed});
}

// Both calls reach each current enemy once, wherever it stands, giving two entries of 0.8. The
// enemy added with false is not among the current ones and gets none.
TEST_F(RosterTest, MinerUltimateSlowsEachCurrentEnemyOnce) {
    TestEnemy& a = AddEnemy({-2, 4, 0});
    TestEnemy& b = AddEnemy({-9, 4, 0});
    TestEnemy& elsewhere = AddEnemy({-3, 4, 0}, false);
    gm->MinerUltimate();
    gm->MinerUltimate();
    EXPECT_EQ(a.slows, (std::vector<float>{0.8f, 0.8f}));
    EXPECT_EQ(b.slows, (std::vector<float>{0.8f, 0.8f}));
    EXPECT_TRUE(elsewhere.slows.empty());
}

}  // namespace
}  // namespace fg
