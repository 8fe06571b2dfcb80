#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/trace/EventTrace.h"
#include "tests/Scripts/Perks/PerkPanelFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunUntil.h"

namespace fg {
namespace {

using Rarity = Types::PerkRarity;

class PerksManagerTest : public PerkPanelFixture {};

struct RarityCase {
    int wave;
    int rarityBuff;
    // Expected share of each rarity in percent: common, rare, epic, legendary.
    std::array<float, 4> percent;
};

class RarityDraw : public PerkPanelFixture, public testing::WithParamInterface<RarityCase> {};

// Each rarity list holds perks of its own, so every card tells the rarity it was drawn at.
TEST_P(RarityDraw, SharesFollowTheWaveAndTheRarityBonus) {
    const RarityCase& c = GetParam();
    const char* names[] = {"C", "R", "E", "L"};
    auto lists = AllLists();
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 3; ++i) {
            AddPerk(names[r] + std::to_string(i), {lists[static_cast<std::size_t>(r)]});
        }
    }
    run.WaveNumber = c.wave;
    run.RarityBuff = c.rarityBuff;
    Open();
    constexpr int kHands = 6000;
    run.Rerolls = kHands;
    std::array<int, 4> counts{};
    for (int hand = 0; hand < kHands; ++hand) {
        perks->Reroll();
        for (int i = 0; i < 3; ++i) {
            Rarity rarity = cards[static_cast<std::size_t>(i)]->Perk->Rarity();
            counts[static_cast<std::size_t>(rarity)] += 1;
            // The card shows the rarity it was drawn at.
            EXPECT_EQ(cards[static_cast<std::size_t>(i)]->Perk->Name()[0],
                      names[static_cast<int>(rarity)][0]);
        }
    }
    for (std::size_t r = 0; r < 4; ++r) {
        float share = 100.0f * static_cast<float>(counts[r]) / (3 * kHands);
        EXPECT_NEAR(share, c.percent[r], 1.5f) << "rarity " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Perks, RarityDraw,
                         testing::Values(RarityCase{1, 0, {95, 2.5f, 1.5f, 1}},
                                         RarityCase{2, 3, {75, 12.5f, 7.5f, 5}},
                                         RarityCase{10, 0, {50, 25, 15, 10}},
                                         RarityCase{16, 3, {5, 47.5f, 28.5f, 19}},
                                         RarityCase{40, 9, {5, 47.5f, 28.5f, 19}}));

TEST_F(PerksManagerTest, HandNeverShowsOnePerkTwiceEvenFromTwoLists) {
    // Three perks for three cards: every hand must be the three of them, each standing in every
    // list, and the ineligible one never shows.
    for (const char* name : {"A", "B", "C"}) {
        AddPerk(name, AllLists());
    }
    AddPerk("Locked", AllLists()).offered = false;
    run.WaveNumber = 12;
    Open();
    run.Rerolls = 200;
    for (int hand = 0; hand < 200; ++hand) {
        perks->Reroll();
        std::vector<std::string> shown = Hand();
        std::sort(shown.begin(), shown.end());
        ASSERT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
    }
}

TEST_F(PerksManagerTest, CardWithoutAFittingPerkKeepsWhatItShowed) {
    AddPerk("A", AllLists());
    AddPerk("B", AllLists());
    FakePerk& c = AddPerk("C", AllLists());
    Open();
    std::vector<std::string> before = Hand();
    // Only two perks can be offered now: the third card keeps its old perk.
    c.offered = false;
    run.Rerolls = 1;
    perks->Reroll();
    std::vector<std::string> after = Hand();
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[0], after[1]);
    EXPECT_NE(after[0], "C");
    EXPECT_NE(after[1], "C");
}

TEST_F(PerksManagerTest, CardThatNeverHeldAPerkHasNothingToConfirm) {
    AddPerk("A", AllLists());
    Open();
    EXPECT_EQ(Hand(), (std::vector<std::string>{"A", "-", "-"}));
    perks->SelectPerk(*cards[1]);
    test::LogCapture messages;
    perks->ConfirmPerk();
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"no perk was chosen to confirm"});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(run.stats.CommonPerks, 0);
}

TEST_F(PerksManagerTest, OpeningDealsOncePerWaveAndSetsTheButtons) {
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        AddPerk(name, AllLists());
    }
    run.Rerolls = 0;
    reroll->SetInteractable(true);
    Open();
    EXPECT_FALSE(selector->activeSelf());
    EXPECT_FALSE(confirm->interactable());
    EXPECT_FALSE(reroll->interactable());
    perks->SelectPerk(*cards[0]);
    std::vector<std::string> dealt = Hand();

    // Back from the settings panel in the same perk phase: the hand and choice stay.
    Close();
    Open();
    EXPECT_EQ(Hand(), dealt);
    EXPECT_TRUE(selector->activeSelf());
    EXPECT_TRUE(confirm->interactable());

    // The next wave's perk phase deals afresh.
    Close();
    run.WaveNumber = 2;
    run.Rerolls = 1;
    bool changed = false;
    for (int wave = 2; wave < 12 && !changed; ++wave) {
        run.WaveNumber = wave;
        Open();
        changed = Hand() != dealt;
        Close();
    }
    EXPECT_TRUE(changed);
    EXPECT_FALSE(selector->activeSelf());
    EXPECT_FALSE(confirm->interactable());
    EXPECT_TRUE(reroll->interactable());
}

// The first hand is dealt when the panel is shown and dealt again at its first activation; the
// second deal happens at once, so every frame shows the same hand from the very first.
TEST_F(PerksManagerTest, NoFrameShowsTheFirstHandBeforeItsReplacement) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        AddPerk(name, AllLists());
    }
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EventTrace trace(file);
    world.services().trace = &trace;
    panel.SetActive(true);  // as the run shows it, during a frame
    const std::vector<std::string> shown = Hand();
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(1.0f / 60);
        EXPECT_EQ(Hand(), shown) << "frame " << frame;
    }
    world.services().trace = nullptr;

    // Both deals still draw, so the run's random numbers stay as they were.
    std::rewind(file);
    std::vector<std::string> hands;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        std::string text = line;
        if (auto at = text.find("\"cards\":\""); at != std::string::npos) {
            hands.push_back(text.substr(at + 9, text.find('"', at + 9) - at - 9));
        }
    }
    std::fclose(file);
    const char* rarities[] = {"Common", "Rare", "Epic", "Legendary"};
    std::string cardsShown;
    for (std::size_t i = 0; i < 3; ++i) {
        cardsShown +=
            (i ? "," : "") + shown[i] + ":" + rarities[static_cast<int>(cards[i]->Perk->Rarity())];
    }
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[1], cardsShown);
}

TEST_F(PerksManagerTest, FiveCardsOnceTheRunHasIncreasedPerkCards) {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        AddPerk(name, AllLists());
    }
    Open();
    EXPECT_FALSE(cards[3]->gameObject().activeSelf());
    Close();
    run.increasedPerkCards = true;
    run.WaveNumber = 2;
    Open();
    EXPECT_TRUE(cards[3]->gameObject().activeSelf());
    EXPECT_TRUE(cards[4]->gameObject().activeSelf());
    std::vector<std::string> shown = Hand();
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 5u);
}

TEST_F(PerksManagerTest, ChoosingMovesTheSelectorOntoTheCardInItsFrame) {
    AddPerk("A", AllLists());
    Open();
    run.Rerolls = 2;
    perks->SelectPerk(*cards[2]);
    EXPECT_TRUE(selector->activeSelf());
    EXPECT_EQ(selector->parent(), &cards[2]->gameObject());
    // Its local frame now counts relative to the card.
    EXPECT_EQ(selector->localScale().x, 2.0f);
    EXPECT_EQ(selector->position().x, 200.0f);
    EXPECT_TRUE(confirm->interactable());
    EXPECT_TRUE(reroll->interactable());
}

TEST_F(PerksManagerTest, RerollSpendsOneAndLeavesTheButtonsAndChoiceAlone) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
        AddPerk(name, AllLists());
    }
    run.Rerolls = 1;
    Open();
    perks->SelectPerk(*cards[1]);
    perks->Reroll();
    EXPECT_EQ(run.Rerolls, 0);
    EXPECT_FALSE(selector->activeSelf());
    EXPECT_TRUE(confirm->interactable());
    EXPECT_TRUE(reroll->interactable());

    std::vector<std::string> hand = Hand();
    perks->Reroll();  // none left: nothing happens
    EXPECT_EQ(Hand(), hand);
    EXPECT_EQ(run.Rerolls, 0);

    // The chosen card now shows another perk; confirming takes that one.
    perks->ConfirmPerk();
    EXPECT_EQ(log, (std::vector<std::string>{"select " + hand[1]}));
}

TEST_F(PerksManagerTest, ConfirmAppliesRecordsCountsAndStartsTheNextWave) {
    FakePerk& levelUp = AddPerk("LevelUp", {&perks->LegendaryPerks}, 3);
    // Like a level-up perk, it decides its level count when taken.
    levelUp.onSelect = [this](FakePerk& p) {
        log.push_back("select with " + std::to_string(acquired.PerkObjects[2]->activeSelf()));
        p.PerkLevels = 4;
    };
    run.WaveNumber = 19;
    run.paused = true;
    // Only a legendary draw finds it; keep dealing until one does.
    Open();
    run.Rerolls = 1000;
    ASSERT_TRUE(test::RepeatUntil([&] { return cards[0]->Perk != nullptr; },
                                  [&] { perks->Reroll(); }, run.Rerolls));
    perks->SelectPerk(*cards[0]);
    perks->ConfirmPerk();

    EXPECT_EQ(log, (std::vector<std::string>{"select with 0"}));
    EXPECT_EQ(run.stats.LegendaryPerks, 1);
    EXPECT_EQ(run.stats.CommonPerks + run.stats.RarePerks + run.stats.EpicPerks, 0);
    EXPECT_FALSE(run.paused);
    EXPECT_FALSE(selector->activeSelf());
    GameObject* entry = acquired.PerkObjects[2];
    EXPECT_TRUE(entry->activeSelf());
    EXPECT_EQ(entry->GetComponent<UiImage>()->picture, "LevelUp.svg");
    EXPECT_EQ(entry->FindChild("TextQuantity")->GetComponent<Label>()->text, "4");
}

TEST_F(PerksManagerTest, TakenPerkShowsItsPurchasedTextOnLaterCards) {
    FakePerk& a = AddPerk("A", AllLists());
    a.PerkPurchasedDescription = "A again";
    FakePerk& b = AddPerk("B", AllLists());
    b.PerkPurchasedDescription = "";  // no purchased text: the normal one stays
    AddPerk("C", AllLists());
    Open();
    auto cardOf = [this](const std::string& name) {
        return *std::find_if(cards.begin(), cards.begin() + 3,
                             [&](PerkCard* c) { return c->Perk->Name() == name; });
    };
    EXPECT_EQ(cardOf("A")->Description->text, "A text");
    perks->SelectPerk(*cardOf("A"));
    perks->ConfirmPerk();
    perks->SelectPerk(*cardOf("B"));
    perks->ConfirmPerk();

    Close();
    run.WaveNumber = 2;
    Open();
    EXPECT_EQ(cardOf("A")->Description->text, "A again");
    EXPECT_EQ(cardOf("B")->Description->text, "B text");
    EXPECT_EQ(cardOf("C")->Description->text, "C text");
}

TEST_F(PerksManagerTest, CardFrameAndRarityNameFollowTheDrawnRarity) {
    PerkCard& card = *cards[0];
    Label& rarityName = world.CreateObject("Rarity", &card.gameObject()).AddComponent<Label>();
    card.RarityName = &rarityName;
    card.RarityNames = {"COMMON", "RARE", "EPIC", "LEGENDARY"};
    FakePerk& perk = AddPerk("A", {});
    const std::pair<Rarity, const char*> cases[] = {
        {Rarity::Common, "common.svg"},
        {Rarity::Rare, "rare.svg"},
        {Rarity::Epic, "epic.svg"},
        {Rarity::Legendary, "legendary.svg"},
    };
    for (auto [rarity, frame] : cases) {
        perk.SetRarity(rarity);
        card.SetPerk(perk.gameObject(), {});
        EXPECT_EQ(card.Card->picture, frame);
        EXPECT_EQ(rarityName.text, card.RarityNames[static_cast<std::size_t>(rarity)]);
        EXPECT_EQ(card.Icon->picture, "A.svg");
        EXPECT_EQ(card.Name->text, "A");
    }
}

}  // namespace
}  // namespace fg
