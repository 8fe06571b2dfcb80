/*
 * Builds the perk catalogue in a bare world and checks three things: the identity of each perk,
 * that no rarity list runs dry over a long run, and the wording of the level-up cards. The
 * fixture's members are initialised from top to bottom, so the manager and the hero exist before
 * the catalogue is built. SetUp then links the hero and the defender templates to the run. The
 * tests read the catalogue through RequirementsMet, whose answer changes with the wave and with
 * the perks already taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "Scripts/Perks/Perks/LevelUp.h"
#include "Scripts/Perks/Perks/SummonMinion.h"
#include "Scripts/Perks/Perks/UpgradeUltimate.h"
#include "platform/core/World.h"
#include "scenes/PerkCatalogue.h"

namespace fg {
namespace {

using D = Types::Defenders;

class PerkCatalogueTest : public testing::Test {
  protected:
    World world;
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
    Champion& hero = world.CreateObject("Champion").AddComponent<Champion>();
    PerkCatalogue catalogue = BuildPerkCatalogue(world);
    // The order must follow the numeric values of the defender kinds. SetUp files templates[0],
    // the Attacker, under kind 1 and templates[7], the Miner, under kind 8, so a moved row would
    // register a guard under another's kind.
    std::vector<Template> templates{
        {"Attacker", [](GameObject& o) { o.AddComponent<AttackGuard>(); }},
        {"Tank", [](GameObject& o) { o.AddComponent<TankGuard>(); }},
        {"Gunner", [](GameObject& o) { o.AddComponent<SnowballThrower>(); }},
        {"Stomper", [](GameObject& o) { o.AddComponent<StomperGuard>(); }},
        {"Cleric", [](GameObject& o) { o.AddComponent<HealingMage>(); }},
        {"Mage", [](GameObject& o) { o.AddComponent<LightningMage>(); }},
        {"Carpenter", [](GameObject& o) { o.AddComponent<Carpenter>(); }},
        {"Miner", [](GameObject& o) { o.AddComponent<Miner>(); }},
    };

    void SetUp() override {
        run.SetEnabled(false);
        run._Champion = &hero;
        // Registered after the catalogue, as a scene may do.
        for (int kind = 1; kind <= 8; ++kind) {
            // The roster receives a pointer to the vector's element, so the vector must not grow
            // or be reassigned afterwards.
            run.roster.templates[static_cast<D>(kind)] = &templates[kind - 1];
        }
    }

    // Asks each perk afresh, so the count holds only for the run's state at the moment of the
    // call.
    int Offerable(const std::vector<GameObject*>& list) const {
        int count = 0;
        for (GameObject* perk : list) {
            count += perk->GetComponent<IPerk>()->RequirementsMet() ? 1 : 0;
        }
        return count;
    }

    // The set is keyed by pointer, so a perk that stands in several lists counts once.
    std::set<IPerk*> OfferableAnywhere() const {
        std::set<IPerk*> offerable;
        for (const auto* list :
             {&catalogue.common, &catalogue.rare, &catalogue.epic, &catalogue.legendary}) {
            for (GameObject* object : *list) {
                IPerk* perk = object->GetComponent<IPerk>();
                if (perk->RequirementsMet()) {
                    offerable.insert(perk);
                }
            }
        }
        return offerable;
    }
};

TEST_F(PerkCatalogueTest, HoldsEveryKindOnceWithItsOwnNameSlotAndIcon) {
    // Ten level-ups, eight summons, eight ultimates and eleven others, 37 in all.
    ASSERT_EQ(catalogue.perks.size(), 10u + 8u + 8u + 11u);
    std::set<std::string> names;
    std::set<std::string> icons;
    std::map<std::string, int> kinds;
    std::set<D> levelUps;
    std::set<D> summons;
    std::set<D> ultimates;
    for (std::size_t i = 0; i < catalogue.perks.size(); ++i) {
        BasePerk& perk = *catalogue.perks[i];
        // Display ids count from 1 in catalogue order: the perk at index 0 has id 1, the one at
        // index 36 has id 37.
        EXPECT_EQ(perk.DisplayId(), static_cast<int>(i) + 1);
        EXPECT_FALSE(perk.Description().empty()) << perk.Name();
        EXPECT_TRUE(std::filesystem::exists(std::string(FG_SOURCE_DIR) + "/assets/" + perk.Icon()))
            << perk.Icon();
        names.insert(perk.Name());
        icons.insert(perk.Icon());
        // typeid on the reference gives the perk's own class, not BasePerk, so this counts perks
        // per concrete class.
        kinds[typeid(perk).name()] += 1;
        if (auto* p = dynamic_cast<LevelUp*>(&perk)) {
            levelUps.insert(p->DefenderType);
        } else if (auto* s = dynamic_cast<SummonMinion*>(&perk)) {
            summons.insert(s->MinionType);
        } else if (auto* u = dynamic_cast<UpgradeUltimate*>(&perk)) {
            ultimates.insert(u->MinionType);
        }
    }
    // Taken perks are remembered by name, so names must not repeat.
    EXPECT_EQ(names.size(), catalogue.perks.size());
    EXPECT_EQ(icons.size(), catalogue.perks.size());
    // Three classes cover the 26 level-ups, summons and ultimates, which leaves eleven classes for
    // the eleven other perks: one each.
    EXPECT_EQ(kinds.size(), 14u);
    // Sets drop repeats, so these sizes prove that no two level-ups share a defender type; the
    // same goes for the summons and the ultimates.
    EXPECT_EQ(levelUps.size(), 10u);
    EXPECT_EQ(summons.size(), 8u);
    EXPECT_EQ(ultimates.size(), 8u);
    EXPECT_EQ(summons.count(D::Champion) + summons.count(D::Castle), 0u);
    EXPECT_EQ(ultimates.count(D::Champion) + ultimates.count(D::Castle), 0u);
}

TEST_F(PerkCatalogueTest, EveryListKeepsAnOfferablePerkThroughARun) {
    auto expectEveryListOffers = [&](const char* when) {
        EXPECT_GT(Offerable(catalogue.common), 0) << when;
        EXPECT_GT(Offerable(catalogue.rare), 0) << when;
        EXPECT_GT(Offerable(catalogue.epic), 0) << when;
        EXPECT_GT(Offerable(catalogue.legendary), 0) << when;
        // A hand of five needs five different perks.
        EXPECT_GE(OfferableAnywhere().size(), 5u) << when;
    };
    run.WaveNumber = 1;
    expectEveryListOffers("at the start");

    // Take everything on offer, wave after wave, until every group is full and every limit hit.
    for (int wave = 1; wave <= 40; ++wave) {
        run.WaveNumber = wave;
        // OfferableAnywhere returns a snapshot ordered by address, so the order of taking is not
        // fixed and the checks below must hold for whichever order comes up.
        for (IPerk* perk : OfferableAnywhere()) {
            // One confirm at a time, as the panel does: each may change what the next may do.
            if (perk->RequirementsMet()) {
                // The rarity is set before the selection, and it is Common whichever list the perk
                // came from.
                perk->SetRarity(Types::PerkRarity::Common);
                perk->SelectPerk();
            }
        }
    }
    // These show that the loop did reach the full state; without them the last call could pass on
    // a run that still had room.
    EXPECT_EQ(run.roster.group(DefenderGroup::Melee).size(), 6u);
    EXPECT_EQ(run.roster.group(DefenderGroup::Magic).size(), 6u);
    EXPECT_TRUE(run.increasedPerkCards);
    expectEveryListOffers("with everything taken");
}

TEST_F(PerkCatalogueTest, LevelUpTextsNameTheLevelsOfRarerCardsExceptTheFortsOne) {
    for (BasePerk* perk : catalogue.perks) {
        auto* levelUp = dynamic_cast<LevelUp*>(perk);
        if (levelUp == nullptr) {
            continue;
        }
        // The text "+4)" serves as the mark of a description that lists the rarer cards' levels.
        // The comparison works both ways: the castle's card must lack it and the others must have
        // it.
        bool names = perk->Description().find("+4)") != std::string::npos;
        EXPECT_EQ(names, levelUp->DefenderType != D::Castle) << perk->Name();
    }
}

}  // namespace
}  // namespace fg
