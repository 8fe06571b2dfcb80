/*
 * Checks the leaderboard panel and its all-time statistics page. Each case may fill an in-memory
 * preference store, then calls Open, which builds both components in a scene and runs one frame.
 * The results are read from the objects the fixture points to: the hero beside the board, the
 * visibility of the two tabs, and the texts of ten labels. Values are stored before Open, because
 * no case asks the page to refresh afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/UI/Menu/AllTimeStats.h"
#include "Scripts/UI/Menu/LeaderboardUIManager.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

class LeaderboardPanel : public ::testing::Test {
  protected:
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    // Both pointers are null until Open has loaded the scene.
    LeaderboardUIManager* panel = nullptr;
    AllTimeStats* stats = nullptr;

    // Only the preferences are registered as a service; the skeleton cache is handed straight to
    // the hero graphic when it is created.
    LeaderboardPanel() { world.services().prefs = &prefs; }

    // Built as a scene so the components start after their fields are set.
    void Open() {
        world.RegisterScene("MainMenu", [this](World& w) {
            GameObject& root = w.CreateObject("LeaderboardUI");
            panel = &root.AddComponent<LeaderboardUIManager>();
            panel->HeroAnimation =
                &w.CreateObject("BestHero", &root)
                     .AddComponent<SkeletonGraphic>(skeletons, "skeletons/hero.json");
            panel->Scoreboard = &w.CreateObject("Scoreboard", &root);
            panel->ScoreboardTitle = &w.CreateObject("ScoreboardTitle", &root);
            panel->Stats = &w.CreateObject("Stats", &root);
            panel->StatsTitle = &w.CreateObject("StatsTitle", &root);
            stats = &panel->Stats->AddComponent<AllTimeStats>();
            // The ten labels differ only in the field they belong to, so pointers to members let
            // one loop create them. The objects all share the name "Label", which is why the cases
            // reach them through the fields.
            RichLabel* AllTimeStats::*labels[] = {
                &AllTimeStats::TextTime,         &AllTimeStats::TextDamageDealt,
                &AllTimeStats::TextEnemies,      &AllTimeStats::TextWaves,
                &AllTimeStats::TextCastleDamage, &AllTimeStats::TextCastleRepairs,
                &AllTimeStats::TextPerksCommon,  &AllTimeStats::TextPerksRare,
                &AllTimeStats::TextPerksEpic,    &AllTimeStats::TextPerksLegendary,
            };
            for (auto label : labels) {
                stats->*label = &w.CreateObject("Label", panel->Stats).AddComponent<RichLabel>();
            }
        });
        world.LoadScene("MainMenu");
        world.Step(1.0f / 60);
    }

    // Takes the field instead of a label, so a table can name its label before Open has created
    // it.
    std::string Stat(RichLabel* AllTimeStats::*label) const { return (stats->*label)->text; }
};

TEST_F(LeaderboardPanel, WithoutAStoredScoreNoHeroStandsBesideTheBoard) {
    Open();
    EXPECT_FALSE(panel->HeroAnimation->gameObject().activeSelf());
}

TEST_F(LeaderboardPanel, TheBestLocalScoresHeroStandsBesideTheBoard) {
    // Slot 0 holds the best score's hero. The second slot is filled with another hero to show that
    // it has no say.
    prefs.SetString("FG_HiScoreCharacter0", "ib_ninja");
    prefs.SetString("FG_HiScoreCharacter1", "ib_frog");
    Open();
    EXPECT_TRUE(panel->HeroAnimation->gameObject().activeSelf());
    EXPECT_EQ(panel->HeroAnimation->skeleton().skinName(), "ib_ninja");
}

TEST_F(LeaderboardPanel, TabsShowEitherTheBoardOrTheStatisticsWithTheirTitles) {
    Open();
    // Statistics are opened first and the board second, so both directions of the switch are
    // checked, each title moving with its page.
    panel->OpenStats();
    EXPECT_FALSE(panel->Scoreboard->activeSelf());
    EXPECT_FALSE(panel->ScoreboardTitle->activeSelf());
    EXPECT_TRUE(panel->Stats->activeSelf());
    EXPECT_TRUE(panel->StatsTitle->activeSelf());
    panel->OpenScoreboard();
    EXPECT_TRUE(panel->Scoreboard->activeSelf());
    EXPECT_TRUE(panel->ScoreboardTitle->activeSelf());
    EXPECT_FALSE(panel->Stats->activeSelf());
    EXPECT_FALSE(panel->StatsTitle->activeSelf());
}

TEST_F(LeaderboardPanel, FirstLaunchStatisticsReadZeroEverywhere) {
    Open();
    // Time is tested apart from the rest because its zero is formatted as hours and minutes.
    EXPECT_EQ(Stat(&AllTimeStats::TextTime), "00h00m");
    for (auto label :
         {&AllTimeStats::TextDamageDealt, &AllTimeStats::TextEnemies, &AllTimeStats::TextWaves,
          &AllTimeStats::TextCastleDamage, &AllTimeStats::TextCastleRepairs,
          &AllTimeStats::TextPerksCommon, &AllTimeStats::TextPerksRare,
          &AllTimeStats::TextPerksEpic, &AllTimeStats::TextPerksLegendary}) {
        EXPECT_EQ(Stat(label), "0");
    }
}

TEST_F(LeaderboardPanel, StatisticsShowEveryStoredTotal) {
    struct Case {
        const char* key;
        int value;
        RichLabel* AllTimeStats::*label;
    };
    // All values differ, so a label that showed the wrong total would fail.
    const Case totals[] = {
        {"FG_StatsTotalKills", 812, &AllTimeStats::TextEnemies},
        {"FG_StatsWavesPlayed", 47, &AllTimeStats::TextWaves},
        {"FG_StatsTotalDamageTaken", 1930, &AllTimeStats::TextCastleDamage},
        {"FG_StatsTotalDamageRepaired", 205, &AllTimeStats::TextCastleRepairs},
        {"FG_StatsTotalCommonPerks", 21, &AllTimeStats::TextPerksCommon},
        {"FG_StatsTotalRarePerks", 13, &AllTimeStats::TextPerksRare},
        {"FG_StatsTotalEpicPerks", 8, &AllTimeStats::TextPerksEpic},
        {"FG_StatsTotalLegendaryPerks", 3, &AllTimeStats::TextPerksLegendary},
    };
    for (const Case& c : totals) {
        prefs.SetInt(c.key, c.value);
    }
    // This total is stored as a string, unlike the integer totals above. The value is just under
    // the 32-bit signed limit of 2147483647, and a 32-bit float could not hold it exactly, since
    // floats of that size lie 128 apart.
    prefs.SetString("FG_StatsTotalDamageDealt", "2147480000");
    // 7500 seconds are 2 hours (7200) and 5 minutes (300), hence "02h05m".
    prefs.SetInt("FG_StatsTotalGameTimeSeconds", 7500);
    Open();
    for (const Case& c : totals) {
        EXPECT_EQ(Stat(c.label), std::to_string(c.value)) << c.key;
    }
    EXPECT_EQ(Stat(&AllTimeStats::TextDamageDealt), "2147480000");
    EXPECT_EQ(Stat(&AllTimeStats::TextTime), "02h05m");
}

TEST_F(LeaderboardPanel, APlayTimeOfAWholeDayReadsInDaysAndHours) {
    // 90000 seconds are one day (86400) and one hour (3600). From a full day on, the text has days
    // and hours and leaves the minutes out.
    prefs.SetInt("FG_StatsTotalGameTimeSeconds", 90000);
    Open();
    EXPECT_EQ(Stat(&AllTimeStats::TextTime), "01d01h");
}

}  // namespace
}  // namespace fg
