/*
 * Tests that the game-over card turns the run's numbers into text when its panel is first opened,
 * and that its two tabs swap the pages. The fixture keeps both the run's object and the panel
 * inactive, so a test can set the numbers first; activating the panel and stepping one frame then
 * fills the labels. A table of runs is compared against all ten labels, and a separate test
 * changes the run afterwards to show that reopening the panel does not rewrite them.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "platform/core/World.h"
#include "tests/support/RunControllerScope.h"

namespace fg {
namespace {

// The card on a game-over panel that stays hidden until the run is over, beside a run
// controller that never starts (only its numbers are read).
class GameOverUIManagerTest : public ::testing::Test {
  protected:
    // Must stay the first member: the objects below are created from it in their initializers,
    // which run in declaration order.
    World world;
    GameObject& runObject = world.CreateObject("GameManager");
    GameObject& panel = world.CreateObject("GameOverUI");
    GameObject& scoreboard = world.CreateObject("Scoreboard", &panel);
    GameObject& stats = world.CreateObject("Stats", &panel);
    GameManager* run = nullptr;
    // Optional because it needs the manager, which exists only once SetUp has added it. Declared
    // after the world, it is destroyed before the world and the manager in it.
    std::optional<test::RunControllerScope> controlled;
    GameOverUIManager* card = nullptr;
    std::array<RichLabel*, 10> labels{};

    void SetUp() override {
        runObject.SetActive(false);
        run = &runObject.AddComponent<GameManager>();
        controlled.emplace(*run);
        panel.SetActive(false);
        card = &panel.AddComponent<GameOverUIManager>();
        card->Scoreboard = &scoreboard;
        card->Stats = &stats;
        // The reference fills the array in place. The assignments below fix which index belongs to
        // which text, and the expected rows in the table follow the same order.
        for (RichLabel*& label : labels) {
            label = &world.CreateObject("Label", &stats).AddComponent<RichLabel>();
        }
        card->TextStatsTime = labels[0];
        card->TextStatsWave = labels[1];
        card->TextStatsCastleDamage = labels[2];
        card->TextStatsAccuracy = labels[3];
        card->TextStatsEnemies = labels[4];
        card->TextStatsDamage = labels[5];
        card->TextStatsPerksCommon = labels[6];
        card->TextStatsPerksRare = labels[7];
        card->TextStatsPerksEpic = labels[8];
        card->TextStatsPerksLegendary = labels[9];
    }

    void OpenPanel() {
        panel.SetActive(true);
        world.Step(1.0f / 60);
    }
    std::array<std::string, 10> Texts() const {
        std::array<std::string, 10> out;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            out[i] = labels[i]->text;
        }
        return out;
    }
};

struct CardCase {
    float seconds;
    int wave;
    float damageTaken;
    int hits;
    int throws;
    float damageDealt;
    std::array<std::string, 10> shown;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output.
void PrintTo(const CardCase& c, std::ostream* os) {
    *os << c.hits << " of " << c.throws << " in wave " << c.wave;
}

// Fractions are cut, not rounded: 12.9 shows as 12 and 1320.99 as 1320. 3725 seconds are 3600 +
// 120 + 5, so 01:02:05, and 45 of 60 throws are 75.00%. Kills and perks read the same in each row
// because the test body sets them to fixed numbers; the legendary count is left at its initial
// value and shows 0.
const CardCase kCardCases[] = {
    {3725,
     3,
     12.9f,
     45,
     60,
     1320.99f,
     {"01:02:05", "2", "12", "75.00%", "130", "1320", "7", "2", "1", "0"}},
    // The wave the fort fell in does not count; 2 of 3 rounds to two decimals.
    {59.4f, 1, 100, 2, 3, 0.5f, {"00:00:59", "0", "100", "66.67%", "130", "0", "7", "2", "1", "0"}},
    // No throw, no rate: shown as nothing hit, never as NaN.
    {27.4f, 1, 100, 0, 0, 0, {"00:00:27", "0", "100", "0.00%", "130", "0", "7", "2", "1", "0"}},
};

class GameOverCard : public GameOverUIManagerTest, public testing::WithParamInterface<CardCase> {};

TEST_P(GameOverCard, ShowsTheRunAsItEndedOnceThePanelOpens) {
    const CardCase& c = GetParam();
    run->stats.GameTimeSeconds = c.seconds;
    run->WaveNumber = c.wave;
    run->stats.TotalDamageTaken = c.damageTaken;
    run->stats.TotalChampionHits = c.hits;
    run->stats.TotalChampionThrows = c.throws;
    run->stats.TotalDamageDealt = c.damageDealt;
    run->stats.TotalKills = 130;
    run->stats.CommonPerks = 7;
    run->stats.RarePerks = 2;
    run->stats.EpicPerks = 1;
    world.Step(1.0f / 60);
    EXPECT_EQ(labels[0]->text, "");  // nothing before the panel opens
    OpenPanel();
    EXPECT_EQ(Texts(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Runs, GameOverCard, testing::ValuesIn(kCardCases));

TEST_F(GameOverUIManagerTest, CardIsWrittenOnceAndTheTabsSwapThePages) {
    run->WaveNumber = 4;
    OpenPanel();
    EXPECT_EQ(labels[1]->text, "3");

    // If anything wrote the card again, the wave would now read 8. It still has to read 3 after
    // the tabs were used and the panel was closed and reopened.
    run->WaveNumber = 9;
    card->OpenStats();
    EXPECT_FALSE(scoreboard.activeSelf());
    EXPECT_TRUE(stats.activeSelf());
    card->OpenScoreboard();
    EXPECT_TRUE(scoreboard.activeSelf());
    EXPECT_FALSE(stats.activeSelf());
    panel.SetActive(false);
    OpenPanel();
    EXPECT_EQ(labels[1]->text, "3");
}

}  // namespace
}  // namespace fg
