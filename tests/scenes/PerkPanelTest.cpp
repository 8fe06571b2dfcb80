/*
 * Drives the perk panel through its buttons and reads the outcome from the labels, the run's
 * counters, the list of acquired perks and the recorded trace. A phase begins with OpenPerks,
 * which pauses the run and shows the panel. Pressing a card enables the confirm button, and
 * confirming takes the perk, hides the panel and lets the run go on. The tests step a frame or two
 * between opening the panel and reading the cards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "Scripts/Perks/IPerk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiImage.h"
#include "tests/scenes/PerkPanelScene.h"
#include "tests/support/TraceRecorder.h"

namespace fg {
namespace {

class PerkPanelTest : public testing::Test {
  protected:
    PerkPanelScene scene;
    // This reference and the next point into the scene, so the scene has to stay declared above
    // them.
    PerksManager& perks = *scene.perks;
    AcquiredPerksManager& acquired = *scene.world.FindComponent<AcquiredPerksManager>();

    // The index is the card's slot, counted from 0; the button sits on the same object as the
    // card.
    Button& CardButton(int index) {
        return *perks.PerkCards[static_cast<std::size_t>(index)]
                    ->gameObject()
                    .GetComponent<Button>();
    }
};

TEST_F(PerkPanelTest, StartsHiddenWithThreeCardsAndConfirmOff) {
    EXPECT_FALSE(scene.panel->activeSelf());
    EXPECT_FALSE(perks.CommonPerks.empty());
    EXPECT_FALSE(perks.LegendaryPerks.empty());
    for (std::size_t i = 0; i < perks.PerkCards.size(); ++i) {
        ASSERT_NE(perks.PerkCards[i], nullptr);
        // Slots 0 to 2 are active, and a slot beyond them exists but stays hidden.
        EXPECT_EQ(perks.PerkCards[i]->gameObject().activeSelf(), i < 3);
    }
    EXPECT_FALSE(perks.ConfirmButton->interactable());
    EXPECT_FALSE(perks.Selector->activeSelf());
    PerkCard& card = *perks.PerkCards[0];
    // The pointers reach into the card and the selector themselves, so the names checked against
    // the assets folder are the ones the panel holds.
    for (const std::string* picture :
         {&card.CommonCard, &card.RareCard, &card.EpicCard, &card.LegendaryCard,
          &perks.Selector->GetComponent<UiImage>()->picture}) {
        EXPECT_TRUE(std::filesystem::exists(std::string(FG_SOURCE_DIR) + "/assets/" + *picture))
            << *picture;
    }
}

TEST_F(PerkPanelTest, DealtCardsNameTheirRarityInWords) {
    scene.run.WaveNumber = 19;
    scene.OpenPerks();
    scene.Frames(1);
    // Indexed by the numeric value of the rarity, so the words must stand in the same order as the
    // enum.
    const char* words[] = {"COMMON", "RARE", "EPIC", "LEGENDARY"};
    for (int i = 0; i < 3; ++i) {
        PerkCard& card = *perks.PerkCards[static_cast<std::size_t>(i)];
        ASSERT_NE(card.Perk, nullptr);
        EXPECT_EQ(card.RarityName->text, words[static_cast<int>(card.Perk->Rarity())]);
        EXPECT_EQ(card.Name->text, card.Perk->Name());
    }
}

TEST_F(PerkPanelTest, PressingACardThenConfirmTakesItAndStartsTheNextWave) {
    // Two rerolls in hand let the test expect both an enabled reroll button and the text "2" on
    // it.
    scene.run.Rerolls = 2;
    scene.OpenPerks();
    scene.Frames(2);
    // Kept now because the last check needs the perk that was on the card when it was pressed.
    IPerk* shown = perks.PerkCards[1]->Perk;
    ASSERT_NE(shown, nullptr);
    perks.ConfirmButton->PointerClick();  // nothing chosen yet: the button is off
    EXPECT_TRUE(scene.panel->activeSelf());

    CardButton(1).PointerClick();
    EXPECT_TRUE(perks.ConfirmButton->interactable());
    EXPECT_TRUE(perks.RerollButton->interactable());
    scene.Frames(1);
    // The reroll button shows the rerolls held.
    EXPECT_EQ(perks.RerollButton->gameObject().FindChild("Rerolls")->GetComponent<Label>()->text,
              "2");
    perks.ConfirmButton->PointerClick();

    EXPECT_FALSE(scene.panel->activeSelf());
    EXPECT_TRUE(scene.main.activeSelf());
    // OpenPerks had set this to true, so false here shows that confirming released the run.
    EXPECT_FALSE(scene.run.paused);
    // The rarity dealt is not fixed by the test, so it adds the four counters: exactly one perk
    // was counted, under whichever rarity.
    EXPECT_EQ(scene.run.stats.CommonPerks + scene.run.stats.RarePerks + scene.run.stats.EpicPerks +
                  scene.run.stats.LegendaryPerks,
              1);
    // Display ids start at 1 and the entries at 0, so the perk with id 5 has its entry at index 4.
    GameObject* entry = acquired.PerkObjects[static_cast<std::size_t>(shown->DisplayId() - 1)];
    EXPECT_TRUE(entry->activeSelf());
}

TEST_F(PerkPanelTest, EveryPerkHasItsEntryAndOpeningTheSettingsResetsTheList) {
    std::set<int> ids;
    for (const auto* list :
         {&perks.CommonPerks, &perks.RarePerks, &perks.EpicPerks, &perks.LegendaryPerks}) {
        for (GameObject* object : *list) {
            ids.insert(object->GetComponent<IPerk>()->DisplayId());
        }
    }
    ASSERT_FALSE(ids.empty());
    // The set is sorted, so its two ends are the lowest and highest id. With both in range, id - 1
    // is a valid index into the entries for every perk in the four lists.
    EXPECT_GE(*ids.begin(), 1);
    EXPECT_LE(*ids.rbegin(), static_cast<int>(acquired.PerkObjects.size()));

    scene.Frames(1);
    acquired.OnClickPerk(0);
    GameObject& entry = *acquired.PerkObjects[0];
    EXPECT_FLOAT_EQ(entry.localScale().x, 1.1f);
    scene.ui.OpenSettings();
    EXPECT_FLOAT_EQ(entry.localScale().x, 1.0f);
}

TEST_F(PerkPanelTest, TracesEveryHandRerollAndConfirm) {
    // Attached before the panel opens, so that the first hand is recorded too.
    test::TraceRecorder trace(scene.world);
    scene.run.Rerolls = 1;
    scene.OpenPerks();
    scene.Frames(1);
    CardButton(0).PointerClick();
    perks.RerollButton->PointerClick();
    // Read after the reroll: the choice of slot 0 outlasts it, and confirm takes the perk the slot
    // holds now. The reference is to the perk, not the slot, so it can still be read after the
    // confirm.
    const IPerk& taken = *perks.PerkCards[0]->Perk;
    const char* rarities[] = {"Common", "Rare", "Epic", "Legendary"};
    perks.ConfirmButton->PointerClick();

    const std::vector<nlohmann::json> hands = trace.EventFields("hand");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(hands.empty());
    for (const nlohmann::json& hand : hands) {
        EXPECT_EQ(hand["wave"], 1) << hand;
        EXPECT_TRUE(hand["cards"].is_string()) << hand;
    }
    // Comparing the whole list also proves that there was a single event. One reroll was held, so
    // none is left.
    EXPECT_EQ(trace.EventFields("reroll"), (std::vector<nlohmann::json>{{{"rerollsLeft", 0}}}));
    EXPECT_EQ(
        trace.EventFields("confirm"),
        (std::vector<nlohmann::json>{
            {{"perk", taken.Name()}, {"rarity", rarities[static_cast<int>(taken.Rarity())]}}}));
}

}  // namespace
}  // namespace fg
