/*
 * Checks when each perk kind is offered and what taking it changes in the run, the hero and the
 * roster of defenders. PerkRun builds the scene and offers helpers that summon defenders, make
 * perks and take a perk until it is refused. RunAndHeroPerkTakes builds such a scene inside the
 * test and lets table rows prepare and check it, while the other suites inherit the scene through
 * PerkKinds. Defenders are summoned straight into the roster, so a test can set up a full or empty
 * group before it asks a perk whether it is offered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "Scripts/Perks/Perks/CastleMaterialUpgrade.h"
#include "Scripts/Perks/Perks/ChampionPoison.h"
#include "Scripts/Perks/Perks/ChampionSlow.h"
#include "Scripts/Perks/Perks/ChampionTKO.h"
#include "Scripts/Perks/Perks/FreezeSpread.h"
#include "Scripts/Perks/Perks/IncreasePerks.h"
#include "Scripts/Perks/Perks/IncreaseRerollDrops.h"
#include "Scripts/Perks/Perks/LevelUp.h"
#include "Scripts/Perks/Perks/PoisonSpread.h"
#include "Scripts/Perks/Perks/Rage.h"
#include "Scripts/Perks/Perks/RarityBuff.h"
#include "Scripts/Perks/Perks/Scattershot.h"
#include "Scripts/Perks/Perks/SummonMinion.h"
#include "Scripts/Perks/Perks/UpgradeUltimate.h"
#include "platform/core/World.h"

namespace fg {
namespace {

using D = Types::Defenders;

// A run with its hero and one plain template per defender kind; the wave sequence never starts.
struct PerkRun {
    // Must stay the first member: the references below are initialised from it, in declaration
    // order.
    World world;
    GameObject& runObject = world.CreateObject("GameManager");
    GameManager& run = runObject.AddComponent<GameManager>();
    Champion& hero = world.CreateObject("Champion").AddComponent<Champion>();
    // Perks and the roster are given the addresses of these entries. A std::map keeps its elements
    // in place when others are added, so those pointers stay valid as long as the scene.
    std::map<D, Template> templates;

    PerkRun() {
        run.SetEnabled(false);
        run._Champion = &hero;
        // Passes the run's champion level-ups on to this scene's hero. The lambda holds `this`, so
        // the scene has to stay at one address.
        run.hooks.levelUpChampion = [this](int levels) { hero.LevelUp(levels); };
        templates[D::Attacker] = {"Attacker", [](GameObject& o) { o.AddComponent<AttackGuard>(); }};
        templates[D::Tank] = {"Tank", [](GameObject& o) { o.AddComponent<TankGuard>(); }};
        templates[D::Gunner] = {"Gunner", [](GameObject& o) { o.AddComponent<SnowballThrower>(); }};
        templates[D::Stomper] = {"Stomper", [](GameObject& o) { o.AddComponent<StomperGuard>(); }};
        templates[D::Cleric] = {"Cleric", [](GameObject& o) { o.AddComponent<HealingMage>(); }};
        templates[D::Mage] = {"Mage", [](GameObject& o) { o.AddComponent<LightningMage>(); }};
        templates[D::Carpenter] = {"Carpenter", [](GameObject& o) { o.AddComponent<Carpenter>(); }};
        templates[D::Miner] = {"Miner", [](GameObject& o) { o.AddComponent<Miner>(); }};
    }

    void Summon(D kind, int count = 1) {
        for (int i = 0; i < count; ++i) {
            run.roster.Summon(kind, templates.at(kind));
        }
    }

    template <class Perk>
    Perk& Make() {
        return world.CreateObject("Perk").AddComponent<Perk>();
    }

    SummonMinion& MakeSummon(D kind) {
        auto& perk = Make<SummonMinion>();
        perk.MinionType = kind;
        // Champion and Castle have no template, and at() would throw for them, so their perks get
        // a null object.
        perk.MinionObject = templates.count(kind) ? &templates.at(kind) : nullptr;
        return perk;
    }

    UpgradeUltimate& MakeUltimate(D kind) {
        auto& perk = Make<UpgradeUltimate>();
        perk.MinionType = kind;
        return perk;
    }

    // Takes the perk for as long as it is offered, at most `cap` times; returns how often.
    static int TakeWhileOffered(IPerk& perk, int cap = 12) {
        int taken = 0;
        // Asks again before each take, since a take can itself end the offer. The cap is tested
        // first, so a result equal to `cap` means the loop stopped counting, not that the perk
        // refused.
        while (taken < cap && perk.RequirementsMet()) {
            perk.SelectPerk();
            ++taken;
        }
        return taken;
    }
};

// gtest builds a new fixture object for each test, so no defenders or perk effects carry over
// between tests.
class PerkKinds : public testing::Test, public PerkRun {};

// Stands for a perk that was still not refused after 12 takes. It has to equal the default cap of
// TakeWhileOffered: with a cap of 15, such a perk would be taken 15 times and the rows expecting
// 12 would fail.
constexpr int kUnlimited = 12;

struct RunPerkCase {
    const char* name;
    // The functions get the scene as an argument because the table rows exist before any scene
    // does.
    std::function<BasePerk&(PerkRun&)> make;
    std::function<void(PerkRun&)> setup;
    int takes;
    // What Purchased() must return after the takes. It is not simply "taken at least once": Rage
    // is taken once and stays unmarked.
    bool marks;
    // The effect after all those takes.
    std::function<void(PerkRun&)> check;
};

class RunAndHeroPerkTakes : public testing::TestWithParam<RunPerkCase> {};

TEST_P(RunAndHeroPerkTakes, OfferedAsOftenAsTheirLimitAllowsWithTheirEffect) {
    const RunPerkCase& c = GetParam();
    PerkRun scene;
    // Setup runs before the perk is made and first asked, because some rows are offered only
    // through it, such as FreezeSpread once the hero's slow level is 1.
    c.setup(scene);
    BasePerk& perk = c.make(scene);
    EXPECT_EQ(PerkRun::TakeWhileOffered(perk), c.takes);
    EXPECT_EQ(perk.Purchased(), c.marks);
    c.check(scene);
}

template <class Perk>
std::function<BasePerk&(PerkRun&)> Kind() {
    // The written return type matters: a deduced one would drop the reference and return the perk
    // by value.
    return [](PerkRun& s) -> BasePerk& { return s.Make<Perk>(); };
}

// Fills the setup or check of rows that need none; calling an empty std::function would throw.
auto Nothing = [](PerkRun&) {};

// The expected effects add up over the takes: three of ChampionTKO end on 0.3, four of
// FreezeSpread on 0.4, and twelve of IncreaseRerollDrops on 13 because that level starts at 1.
// EXPECT_EQ compares the floats exactly, so a sum that is off by one rounding step fails.
INSTANTIATE_TEST_SUITE_P(
    Perks, RunAndHeroPerkTakes,
    testing::Values(
        RunPerkCase{"CastleMaterialUpgrade", Kind<CastleMaterialUpgrade>(), Nothing, 1, false,
                    [](PerkRun& s) { EXPECT_EQ(s.run.FortMaterial, "metal"); }},
        RunPerkCase{"ChampionPoison", Kind<ChampionPoison>(), Nothing, kUnlimited, true,
                    [](PerkRun& s) { EXPECT_EQ(s.hero.poisonLevel, kUnlimited); }},
        RunPerkCase{"ChampionSlow", Kind<ChampionSlow>(), Nothing, 3, true,
                    [](PerkRun& s) { EXPECT_EQ(s.hero.slowLevel, 3); }},
        RunPerkCase{"ChampionTKO", Kind<ChampionTKO>(), Nothing, 3, true,
                    [](PerkRun& s) { EXPECT_EQ(s.hero.instantKnockoutChance, 0.3f); }},
        RunPerkCase{"FreezeSpreadAfterHeroSlow", Kind<FreezeSpread>(),
                    [](PerkRun& s) { s.hero.slowLevel = 1; }, 4, true,
                    [](PerkRun& s) { EXPECT_EQ(s.run.freezeExplosionChance, 0.4f); }},
        RunPerkCase{"FreezeSpreadWithoutSlow", Kind<FreezeSpread>(), Nothing, 0, false, Nothing},
        RunPerkCase{"PoisonSpreadAfterHeroBleed", Kind<PoisonSpread>(),
                    [](PerkRun& s) { s.hero.poisonLevel = 1; }, 4, true,
                    [](PerkRun& s) { EXPECT_EQ(s.run.poisonExplosionChance, 0.4f); }},
        RunPerkCase{"PoisonSpreadWithoutPoison", Kind<PoisonSpread>(), Nothing, 0, false, Nothing},
        RunPerkCase{"IncreasePerks", Kind<IncreasePerks>(), Nothing, 1, false,
                    [](PerkRun& s) { EXPECT_TRUE(s.run.increasedPerkCards); }},
        RunPerkCase{"IncreaseRerollDrops", Kind<IncreaseRerollDrops>(), Nothing, kUnlimited, true,
                    [](PerkRun& s) { EXPECT_EQ(s.run.RerollDropLevel, 1 + kUnlimited); }},
        RunPerkCase{"Rage", Kind<Rage>(), Nothing, 1, false,
                    [](PerkRun& s) { EXPECT_TRUE(s.run.rageUnlocked); }},
        // Wave 9: 0 + 9, 3 + 9, 6 + 9 are below 19; 9 + 9 = 18 too; 12 + 9 is not.
        RunPerkCase{"RarityBuffAtWave9", Kind<RarityBuff>(),
                    [](PerkRun& s) { s.run.WaveNumber = 9; }, 4, false,
                    [](PerkRun& s) { EXPECT_EQ(s.run.RarityBuff, 12); }},
        RunPerkCase{"Scattershot", Kind<Scattershot>(),
                    [](PerkRun& s) { s.hero.rateOfFire = 0.3f; }, 1, false,
                    [](PerkRun& s) {
                        EXPECT_TRUE(s.hero.scattershotUnlocked);
                        // The setup's 0.3 lies below the new minimum of 0.5, so the take has to
                        // lift the hero's current rate as well as the bound.
                        EXPECT_EQ(s.hero.minRateOfFire, 0.5f);
                        EXPECT_EQ(s.hero.rateOfFire, 0.5f);
                    }}),
    [](const testing::TestParamInfo<RunPerkCase>& info) { return std::string(info.param.name); });

struct SpreadSourceCase {
    const char* name;
    // Chooses the pair under test: FreezeSpread with stompers and the hero's slowLevel, or
    // PoisonSpread with gunners and the hero's poisonLevel.
    bool freeze;
    int heroLevelOfSource;
    int defenders;
    // Number of ultimate upgrades given to the kind through the roster, without a perk.
    int ultimateLevel;
    bool offered;
};

// Uses WithParamInterface because PerkKinds already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class SpreadSources : public PerkKinds, public testing::WithParamInterface<SpreadSourceCase> {};

TEST_P(SpreadSources, NeedTheHeroOrTheFirstDefenderOfTheKindToCarryIt) {
    const SpreadSourceCase& c = GetParam();
    D kind = c.freeze ? D::Stomper : D::Gunner;
    Summon(kind, c.defenders);
    for (int i = 0; i < c.ultimateLevel; ++i) {
        run.roster.UpgradeUltimate(kind);
    }
    (c.freeze ? hero.slowLevel : hero.poisonLevel) = c.heroLevelOfSource;
    // The branches yield two unrelated reference types, so both are cast to the common base for
    // the conditional to compile.
    BasePerk& perk = c.freeze ? static_cast<BasePerk&>(Make<FreezeSpread>())
                              : static_cast<BasePerk&>(Make<PoisonSpread>());
    EXPECT_EQ(perk.RequirementsMet(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Perks, SpreadSources,
    testing::Values(SpreadSourceCase{"FreezeFromHeroAlone", true, 1, 0, 0, true},
                    SpreadSourceCase{"FreezeStomperWithoutUltimate", true, 0, 2, 0, false},
                    SpreadSourceCase{"FreezeStomperUltimate", true, 0, 1, 1, true},
                    SpreadSourceCase{"PoisonGunnerWithoutUltimate", false, 0, 1, 0, false},
                    SpreadSourceCase{"PoisonGunnerUltimate", false, 0, 2, 1, true},
                    SpreadSourceCase{"PoisonFromHeroAlone", false, 1, 0, 0, true}),
    [](const testing::TestParamInfo<SpreadSourceCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PerkKinds, RarityBuffStopsWhenWavePlusBonusReaches19) {
    auto& perk = Make<RarityBuff>();
    run.RarityBuff = 3;
    // 15 + 3 = 18 is still offered; one wave later 16 + 3 = 19 is not.
    run.WaveNumber = 15;
    EXPECT_TRUE(perk.RequirementsMet());
    run.WaveNumber = 16;
    EXPECT_FALSE(perk.RequirementsMet());
}

TEST_F(PerkKinds, LevelUpCountsByRarityAndLevelsTheWholeKind) {
    auto& gunners = Make<LevelUp>();
    gunners.DefenderType = D::Gunner;
    EXPECT_FALSE(gunners.RequirementsMet());
    Summon(D::Gunner, 2);
    Summon(D::Stomper);
    ASSERT_TRUE(gunners.RequirementsMet());
    // The rarity has to be set before the take, which works out the number of levels from it: Epic
    // gives 3, so gunners go from level 1 to 4.
    gunners.SetRarity(Types::PerkRarity::Epic);
    gunners.SelectPerk();
    EXPECT_EQ(gunners.Levels(), 3);
    for (const ObjectRef& gunner : *run.roster.kind(Types::Defenders::Gunner)) {
        EXPECT_EQ(gunner->GetComponent<BaseRangedGuard>()->Level, 4);
    }
    // The stomper shares the BaseRangedGuard component with the gunners, so this shows that levels
    // go by kind and not by component type.
    EXPECT_EQ(
        (*run.roster.kind(Types::Defenders::Stomper))[0]->GetComponent<BaseRangedGuard>()->Level,
        1);

    auto& heroLevels = Make<LevelUp>();
    heroLevels.DefenderType = D::Champion;
    // The hero is not in the roster, so this is offered without a summon. Rare gives 2 levels,
    // from 1 to 3.
    EXPECT_TRUE(heroLevels.RequirementsMet());
    heroLevels.SetRarity(Types::PerkRarity::Rare);
    heroLevels.SelectPerk();
    EXPECT_EQ(heroLevels.Levels(), 2);
    EXPECT_EQ(hero.Level, 3);
}

TEST_F(PerkKinds, FortLevelUpGivesOneFortLevelWhateverItsRarity) {
    auto& fort = Make<LevelUp>();
    fort.DefenderType = D::Castle;
    EXPECT_TRUE(fort.RequirementsMet());
    fort.SetRarity(Types::PerkRarity::Legendary);
    fort.SelectPerk();
    // Levels() still reports the 4 of a Legendary card, though the fort's health below grows by
    // one level only.
    EXPECT_EQ(fort.Levels(), 4);
    EXPECT_EQ(run.MaxFortHealth, 105.0f);
}

struct SummonCase {
    D kind;
    // Defenders summoned first, in order.
    std::vector<D> before;
    bool offered;
};

class SummonLimits : public PerkKinds, public testing::WithParamInterface<SummonCase> {};

TEST_P(SummonLimits, SummonIsOfferedWhileItsGroupHasAFreeSlot) {
    for (D kind : GetParam().before) {
        Summon(kind);
    }
    EXPECT_EQ(MakeSummon(GetParam().kind).RequirementsMet(), GetParam().offered);
}

// Attackers and tanks share one group of six slots, so this list fills it and the next one leaves
// a single slot free.
const std::vector<D> kSixMelee{D::Attacker, D::Tank, D::Attacker, D::Tank, D::Attacker, D::Tank};
const std::vector<D> kFiveMelee{D::Attacker, D::Tank, D::Attacker, D::Tank, D::Attacker};

// Gunners and stompers share six slots, and so do clerics and mages, while carpenters and miners
// are refused once two of their own kind stand. In the row with a gunner and six mages the cleric
// has somebody to buff, but its group is full. The rows have no name generator, so gtest numbers
// them, and inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Perks, SummonLimits,
    testing::Values(
        SummonCase{D::Attacker, kFiveMelee, true}, SummonCase{D::Tank, kSixMelee, false},
        SummonCase{D::Gunner, {D::Gunner, D::Stomper, D::Gunner, D::Stomper, D::Gunner}, true},
        SummonCase{D::Stomper,
                   {D::Gunner, D::Stomper, D::Gunner, D::Stomper, D::Gunner, D::Stomper},
                   false},
        SummonCase{D::Mage, {D::Cleric, D::Mage, D::Cleric, D::Mage, D::Cleric, D::Mage}, false},
        SummonCase{D::Mage, {}, true},
        // A cleric needs somebody to buff: clerics, miners and carpenters are not enough.
        SummonCase{D::Cleric, {}, false},
        SummonCase{D::Cleric, {D::Cleric, D::Miner, D::Carpenter}, false},
        SummonCase{D::Cleric, {D::Mage}, true},
        SummonCase{
            D::Cleric, {D::Gunner, D::Mage, D::Mage, D::Mage, D::Mage, D::Mage, D::Mage}, false},
        SummonCase{D::Carpenter, {D::Carpenter}, true},
        SummonCase{D::Carpenter, {D::Carpenter, D::Carpenter}, false},
        SummonCase{D::Miner, {D::Miner, D::Miner}, false}, SummonCase{D::Champion, {}, false},
        SummonCase{D::Castle, {}, false}));

TEST_F(PerkKinds, DownedMeleeDefendersKeepTheirSlots) {
    for (D kind : kSixMelee) {
        Summon(kind);
    }
    for (int i = 0; i < 3; ++i) {
        // Deactivating leaves the defender in its group's list. Slots are counted from that list,
        // so three downed out of six still make a full group.
        run.roster.group(DefenderGroup::Melee)[static_cast<std::size_t>(i)]->SetActive(false);
    }
    EXPECT_FALSE(MakeSummon(D::Attacker).RequirementsMet());
    EXPECT_TRUE(MakeSummon(D::Cleric).RequirementsMet());
}

TEST_F(PerkKinds, SummonPlacesTheDefenderFromItsOwnOrTheRunsTemplate) {
    Summon(D::Gunner);
    auto& perk = MakeSummon(D::Gunner);
    ASSERT_TRUE(perk.RequirementsMet());
    perk.SelectPerk();
    ASSERT_EQ(run.roster.kind(Types::Defenders::Gunner)->size(), 2u);
    // One gunner was summoned before, so the new one stands second in the list and takes the
    // position at index 1.
    EXPECT_EQ((*run.roster.kind(Types::Defenders::Gunner))[1]->position(),
              DefenderRoster::RangedGuardPositions[1]);
    EXPECT_FALSE(perk.Purchased());

    // Without a template of its own it takes the run's, and without either it is never offered.
    perk.MinionObject = nullptr;
    EXPECT_FALSE(perk.RequirementsMet());
    // The scene's `templates` map is separate from the roster's, which has no gunner entry until
    // this line; that is why the perk was refused just before.
    run.roster.templates[D::Gunner] = &templates.at(D::Gunner);
    ASSERT_TRUE(perk.RequirementsMet());
    perk.SelectPerk();
    EXPECT_EQ(run.roster.kind(Types::Defenders::Gunner)->size(), 3u);
}

struct UltimateCase {
    D kind;
    // How often the perk is taken before it is refused, with kUnlimited for a kind that never
    // refuses within the cap.
    int takes;
};

class UltimateLimits : public PerkKinds, public testing::WithParamInterface<UltimateCase> {};

TEST_P(UltimateLimits, UltimateIsOfferedWhileTheFirstOfTheKindCanTakeIt) {
    // Made before anyone is summoned, so the perk has to look the defenders up each time it is
    // asked and not once at creation.
    auto& perk = MakeUltimate(GetParam().kind);
    EXPECT_FALSE(perk.RequirementsMet());  // nobody of the kind yet
    // Champion and Castle have no template, so Summon would throw for them; their rows expect 0
    // takes.
    if (templates.count(GetParam().kind)) {
        Summon(GetParam().kind, 2);
    }
    EXPECT_EQ(TakeWhileOffered(perk), GetParam().takes);
    EXPECT_EQ(perk.Purchased(), GetParam().takes > 0);
}

INSTANTIATE_TEST_SUITE_P(Perks, UltimateLimits,
                         testing::Values(UltimateCase{D::Attacker, 2}, UltimateCase{D::Tank, 1},
                                         UltimateCase{D::Gunner, kUnlimited},
                                         UltimateCase{D::Stomper, 3}, UltimateCase{D::Cleric, 1},
                                         UltimateCase{D::Mage, 1}, UltimateCase{D::Carpenter, 1},
                                         UltimateCase{D::Miner, 1}, UltimateCase{D::Champion, 0},
                                         UltimateCase{D::Castle, 0}),
                         [](const testing::TestParamInfo<UltimateCase>& info) {
                             // gtest builds the test names from this, so each kind in the table
                             // needs a distinct name without spaces.
                             return std::string(DefenderName(info.param.kind));
                         });

TEST_F(PerkKinds, UltimateReachesEveryDefenderOfTheKind) {
    Summon(D::Cleric, 2);
    MakeUltimate(D::Cleric).SelectPerk();
    for (const ObjectRef& cleric : *run.roster.kind(Types::Defenders::Cleric)) {
        EXPECT_TRUE(cleric->GetComponent<HealingMage>()->specialUnlocked);
    }
}

}  // namespace
}  // namespace fg
