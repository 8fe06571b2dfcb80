/*
 * Runs a five-row score table against an in-memory preference store and compares what is stored
 * with what the labels show. The fixture builds the objects and wires them by hand; a test then
 * calls Start(), which steps one frame so that the table loads its rows. A test that wants its own
 * rows writes them to `prefs` before that call. A new score goes through CheckIsHighscore, which
 * opens the name panel, and then SaveScore, which writes the row and brings the table back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Scripts/Archive/LeaderboardOld.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {
namespace {

// The table with its labels, name input and two panels, started on a profile that the test
// may fill first.
class LeaderboardOldTest : public ::testing::Test {
  protected:
    // Has to stay the first member: the references below are initialised from it in declaration
    // order.
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    GameObject& root = world.CreateObject("LeaderboardOld");
    GameObject& panel = world.CreateObject("Table", &root);
    GameObject& newHighscorePanel = world.CreateObject("NewHighscore", &root);
    InputField& nameInput =
        world.CreateObject("Name", &newHighscorePanel).AddComponent<InputField>();
    std::array<RichLabel*, 5> scores{};
    std::array<RichLabel*, 5> names{};
    LeaderboardOld& table = root.AddComponent<LeaderboardOld>();

    void SetUp() override {
        world.services().prefs = &prefs;
        for (int i = 0; i < 5; ++i) {
            scores[i] = &world.CreateObject("Score", &panel).AddComponent<RichLabel>();
            names[i] = &world.CreateObject("Player", &panel).AddComponent<RichLabel>();
        }
        table.highscore1 = scores[0];
        table.highscore2 = scores[1];
        table.highscore3 = scores[2];
        table.highscore4 = scores[3];
        table.highscore5 = scores[4];
        table.player1 = names[0];
        table.player2 = names[1];
        table.player3 = names[2];
        table.player4 = names[3];
        table.player5 = names[4];
        table.nameInput = &nameInput;
        table.panel = &panel;
        table.newHighscorePanel = &newHighscorePanel;
        newHighscorePanel.SetActive(false);
    }

    void Start() { world.Step(1.0f / 60); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) {
            out.push_back(names[i]->text + " " + scores[i]->text);
        }
        return out;
    }
    // The fallbacks "?" and -1 make a missing key show up as a mismatch instead of passing for an
    // empty name or a zero score.
    std::vector<std::string> Stored() const {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n) {
            out.push_back(prefs.GetString("player" + std::to_string(n), "?") + " " +
                          std::to_string(prefs.GetInt("highscore" + std::to_string(n), -1)));
        }
        return out;
    }
};

TEST_F(LeaderboardOldTest, FirstStartStoresAndShowsTheSeedRows) {
    Start();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Nimbo 10000000", "Brask 7500000", "Tavi 2000000",
                                                  "Orla 500000", "Moss 5000"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Nimbo 10.0M", "Brask 7.50M", "Tavi 2.00M",
                                                 "Orla 500K", "Moss 5000"}));
}

TEST_F(LeaderboardOldTest, StoredRowsAreKeptAndShownInShortForm) {
    // Millions are rounded and thousands are cut: 9999999 has two decimals because it is below ten
    // million and rounds up to 10.00M, while 999999 stays 999K and does not become 1000K. Below
    // 10000 the digits are shown in full.
    const std::pair<int, const char*> rows[] = {
        {9999999, "10.00M"}, {999999, "999K"}, {12345, "12.3K"}, {10000, "10.0K"}, {9999, "9999"}};
    for (int n = 1; n <= 5; ++n) {
        prefs.SetInt("highscore" + std::to_string(n), rows[n - 1].first);
        prefs.SetString("player" + std::to_string(n), "p" + std::to_string(n));
    }
    Start();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scores[i]->text, rows[i].second) << rows[i].first;
        EXPECT_EQ(names[i]->text, "p" + std::to_string(i + 1));
    }
}

TEST_F(LeaderboardOldTest, SavingOverwritesTheFirstLowerRowOnly) {
    Start();
    // Hidden beforehand so that the last expectation proves that SaveScore shows the table again.
    panel.SetActive(false);
    // 600000 is below Tavi's 2000000 and above Orla's 500000, so row four is replaced. Rows below
    // do not move down: Orla is gone and Moss keeps row five.
    ASSERT_TRUE(table.CheckIsHighscore(600000));
    EXPECT_TRUE(newHighscorePanel.activeSelf());
    nameInput.SetText("Ada");
    table.SaveScore();

    EXPECT_EQ(Stored(), (std::vector<std::string>{"Nimbo 10000000", "Brask 7500000", "Tavi 2000000",
                                                  "Ada 600000", "Moss 5000"}));
    EXPECT_EQ(Shown()[3], "Ada 600K");
    EXPECT_FALSE(newHighscorePanel.activeSelf());
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(LeaderboardOldTest, EqualScoreIsNoHighscoreAndChangesNothing) {
    Start();
    // 5000 equals the lowest seed row, and a score has to be strictly higher to count; 5001 is the
    // first that does.
    EXPECT_FALSE(table.CheckIsHighscore(5000));
    EXPECT_FALSE(newHighscorePanel.activeSelf());
    EXPECT_TRUE(table.CheckIsHighscore(5001));
}

TEST_F(LeaderboardOldTest, EmptyNameIsStoredAsTheEmptyText) {
    Start();
    ASSERT_TRUE(table.CheckIsHighscore(6000));
    // The name input was never filled. The "?" fallback below tells a stored empty name from a key
    // that was never written, and the leading space in " 6000" comes from Shown().
    table.SaveScore();
    EXPECT_EQ(prefs.GetString("player5", "?"), "");
    EXPECT_EQ(prefs.GetInt("highscore5", 0), 6000);
    EXPECT_EQ(Shown()[4], " 6000");
}

TEST_F(LeaderboardOldTest, TogglePanelShowsAndHidesTheTable) {
    Start();
    table.TogglePanel();
    EXPECT_FALSE(panel.activeSelf());
    table.TogglePanel();
    EXPECT_TRUE(panel.activeSelf());
}

}  // namespace
}  // namespace fg
