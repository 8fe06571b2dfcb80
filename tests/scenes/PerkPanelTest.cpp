#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "Scripts/Perks/IPerk.h"
#include "platform/trace/EventTrace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiImage.h"
#include "tests/scenes/PerkPanelScene.h"

namespace fg {
namespace {

class PerkPanelTest : public testing::Test {
  protected:
    PerkPanelScene scene;
    PerksManager& perks = *scene.perks;
    AcquiredPerksManager& acquired = *scene.world.FindComponent<AcquiredPerksManager>();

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
        EXPECT_EQ(perks.PerkCards[i]->gameObject().activeSelf(), i < 3);
    }
    EXPECT_FALSE(perks.ConfirmButton->interactable());
    EXPECT_FALSE(perks.Selector->activeSelf());
    PerkCard& card = *perks.PerkCards[0];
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
    const char* words[] = {"COMMON", "RARE", "EPIC", "LEGENDARY"};
    for (int i = 0; i < 3; ++i) {
        PerkCard& card = *perks.PerkCards[static_cast<std::size_t>(i)];
        ASSERT_NE(card.Perk, nullptr);
        EXPECT_EQ(card.RarityName->text, words[static_cast<int>(card.Perk->Rarity())]);
        EXPECT_EQ(card.Name->text, card.Perk->Name());
    }
}

TEST_F(PerkPanelTest, PressingACardThenConfirmTakesItAndStartsTheNextWave) {
    scene.run.Rerolls = 2;
    scene.OpenPerks();
    scene.Frames(2);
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
    EXPECT_FALSE(scene.run.paused);
    EXPECT_EQ(scene.run.CommonPerks + scene.run.RarePerks + scene.run.EpicPerks +
                  scene.run.LegendaryPerks,
              1);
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
    EXPECT_GE(*ids.begin(), 1);
    EXPECT_LE(*ids.rbegin(), static_cast<int>(acquired.PerkObjects.size()));

    scene.Frames(1);
    acquired.OnClickPerk(0);
    GameObject& entry = *acquired.PerkObjects[0];
    EXPECT_FLOAT_EQ(entry.localScale().x, 1.1f);
    scene.ui.OpenSettings();
    EXPECT_FLOAT_EQ(entry.localScale().x, 1.0f);
}

std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
        text.append(buffer, n);
    }
    return text;
}

TEST_F(PerkPanelTest, TracesEveryHandRerollAndConfirm) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        EventTrace trace(file);
        scene.world.services().trace = &trace;
        scene.run.Rerolls = 1;
        scene.OpenPerks();
        scene.Frames(1);
        CardButton(0).PointerClick();
        perks.RerollButton->PointerClick();
        const IPerk& taken = *perks.PerkCards[0]->Perk;
        const char* rarities[] = {"Common", "Rare", "Epic", "Legendary"};
        std::string confirmed = "\"event\":\"confirm\",\"perk\":\"" + taken.Name() +
                                "\",\"rarity\":\"" + rarities[static_cast<int>(taken.Rarity())];
        perks.ConfirmButton->PointerClick();
        scene.world.services().trace = nullptr;

        std::string text = ReadAll(file);
        EXPECT_NE(text.find("\"event\":\"hand\",\"wave\":1,\"cards\":\""), std::string::npos);
        EXPECT_NE(text.find("\"event\":\"reroll\",\"rerollsLeft\":0"), std::string::npos);
        EXPECT_NE(text.find(confirmed), std::string::npos) << text;
    }
    std::fclose(file);
}

}  // namespace
}  // namespace fg
