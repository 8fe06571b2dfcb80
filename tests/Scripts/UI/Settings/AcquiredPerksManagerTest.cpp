/*
 * Drives the acquired-perks panel through AddPerk, OnClickPerk and Reset, and reads the results
 * off its entry objects. One frame is stepped before each test body, so the first test sees what
 * activation alone leaves behind. A perk's id counts from 1 and selects the entry one lower, while
 * OnClickPerk takes the entry index itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/Scripts/Perks/PerkPanelFixture.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

class AcquiredPerksManagerTest : public PerkPanelFixture {
  protected:
    void SetUp() override {
        PerkPanelFixture::SetUp();
        world.Step(1.0f / 60);
    }

    GameObject& Quantity(int entry) { return *entries[entry]->FindChild("TextQuantity"); }
    const std::string& Count(int entry) { return Quantity(entry).GetComponent<Label>()->text; }
};

TEST_F(AcquiredPerksManagerTest, FirstActivationHidesEntriesAndDescription) {
    for (GameObject* entry : entries) {
        EXPECT_FALSE(entry->activeSelf());
    }
    EXPECT_FALSE(descriptionBox.activeSelf());
    EXPECT_EQ(description.text, "");
}

TEST_F(AcquiredPerksManagerTest, AddingCountsLevelsAndShowsNumbersFromTwo) {
    FakePerk& poison = AddPerk("Poison", {}, 2);
    FakePerk& levelUp = AddPerk("Level", {}, 5);
    acquired.AddPerk(poison);
    EXPECT_TRUE(entries[1]->activeSelf());
    EXPECT_EQ(Count(1), "1");
    // At a count of 1 the label's text is already written, but its object stays inactive.
    EXPECT_FALSE(Quantity(1).activeSelf());
    EXPECT_EQ(entries[1]->GetComponent<UiImage>()->picture, "Poison.svg");
    EXPECT_EQ(entries[1]->GetComponent<BasePerk>()->PerkName, "Poison");
    acquired.AddPerk(poison);
    EXPECT_EQ(Count(1), "2");
    EXPECT_TRUE(Quantity(1).activeSelf());

    // A single add can count for several levels: with PerkLevels at 4 the first call already reads
    // "4" and shows the number. Id 5 lands in entries[4].
    levelUp.PerkLevels = 4;
    acquired.AddPerk(levelUp);
    EXPECT_EQ(Count(4), "4");
    EXPECT_TRUE(Quantity(4).activeSelf());
    EXPECT_FALSE(entries[0]->activeSelf());
}

TEST_F(AcquiredPerksManagerTest, PerkWithoutASlotIsReportedAndChangesNothing) {
    const std::pair<int, const char*> cases[] = {
        {0, "the acquired-perks panel has no entry 0 (of 6) for the perk 'Lost0'"},
        {7, "the acquired-perks panel has no entry 7 (of 6) for the perk 'Lost7'"},
    };
    for (const auto& [id, message] : cases) {
        FakePerk& perk = AddPerk("Lost" + std::to_string(id), {}, id);
        // A new capture for each case, so the exact comparison also proves that the call logs one
        // message and no more. Ids 0 and 7 lie just outside the valid 1 to 6.
        test::LogCapture messages;
        acquired.AddPerk(perk);
        EXPECT_EQ(messages.Messages(), std::vector<std::string>{message});
    }
    for (GameObject* entry : entries) {
        EXPECT_FALSE(entry->activeSelf());
    }
}

TEST_F(AcquiredPerksManagerTest, ClickingEnlargesOneEntryAndShowsItsText) {
    FakePerk& a = AddPerk("A", {}, 1);
    FakePerk& b = AddPerk("B", {}, 2);
    acquired.AddPerk(a);
    acquired.AddPerk(b);
    acquired.OnClickPerk(0);
    EXPECT_FLOAT_EQ(entries[0]->localScale().x, 1.1f);
    EXPECT_TRUE(descriptionBox.activeSelf());
    EXPECT_EQ(description.text, "A text");
    acquired.OnClickPerk(0);  // the selected one again: no second enlargement
    EXPECT_FLOAT_EQ(entries[0]->localScale().x, 1.1f);

    acquired.OnClickPerk(1);
    EXPECT_FLOAT_EQ(entries[0]->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(entries[1]->localScale().y, 1.1f);
    EXPECT_EQ(description.text, "B text");

    acquired.Reset();
    EXPECT_FLOAT_EQ(entries[1]->localScale().x, 1.0f);
    EXPECT_EQ(description.text, "");
    EXPECT_TRUE(descriptionBox.activeSelf());  // the box stays as it was
    // Reset must forget the selection as well as the scale. If entry 1 still counted as selected,
    // this click would be a repeat and leave it at 1.0.
    acquired.OnClickPerk(1);
    EXPECT_FLOAT_EQ(entries[1]->localScale().x, 1.1f);
}

}  // namespace
}  // namespace fg
