/*
 * Plays runs to their end through GameManager::TakeDamage and checks what the game over leaves in
 * the preference store and on the banners. The in-memory tests share FinishRun, which builds a new
 * controller, lets the test set its numbers, fells the fort and reports which banner came up. The
 * store and the screen manager outlive that controller, so totals and unlocked heroes carry over
 * between calls within one test. Two parameter tables list conditions that unlock a hero and
 * conditions that do not. The crash test works on a database file instead and forks a child that
 * dies partway through its game over.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/ProfileProgress.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiImage.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TraceRecorder.h"

namespace fg {
namespace {

using namespace ProfileKeys;

// A run's end as the game plays it: a fresh run controller whose fort falls, beside the screen
// manager that shows the unlock and tip banners.
class ProfileAtGameOver : public ProfileTest {
  protected:
    // Must stay the first member: the initialisers below create their objects in it, and members
    // are built in declaration order.
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    GameObject& uiObject = world.CreateObject("GameUI");
    GameUIManager& ui = uiObject.AddComponent<GameUIManager>();
    GameObject& unlockBanner = world.CreateObject("NewCharacterUnlock", &uiObject);
    // The object's name matters, because the screen manager looks for an image called "Portrait"
    // on the banner.
    UiImage& portrait = world.CreateObject("Portrait", &unlockBanner).AddComponent<UiImage>();
    GameObject& tipBanner = world.CreateObject("TipBanner", &uiObject);

    void SetUp() override {
        ProfileTest::SetUp();
        // The game code reaches the store through this pointer, so it has to be set before a run
        // ends.
        world.services().prefs = &prefs;
        ui.NewCharacterUnlock = &unlockBanner;
        ui.TipBanner = &tipBanner;
        // Each portrait is named after its hero, so the banner tells which hero it shows.
        ui.PortraitIBCat = "ib_cat";
        ui.PortraitIBRabbit = "ib_rabbit";
        ui.PortraitIBFrog = "ib_frog";
        ui.PortraitIBNinja = "ib_ninja";
        ui.PortraitIBTrop = "ib_trop";
        ui.PortraitIBSpider = "ib_spider";
        ui.PortraitIBCyclops = "ib_cyclops";
        ui.PortraitIBMecha = "ib_mecha";
        ui.PortraitIBGhost = "ib_ghost";
    }

    // Plays a run to its end with the run controller's numbers set by `setup`; returns what the
    // banners show afterwards: the unlocked hero's portrait, "tip", or "" for neither.
    std::string FinishRun(const std::function<void(GameManager&)>& setup, int heroLevel = 1) {
        // Both banners and the picture are reset so that the result describes this run alone.
        // Without that, a banner left up by an earlier call in the same test would be reported
        // again.
        unlockBanner.SetActive(false);
        tipBanner.SetActive(false);
        portrait.picture.clear();
        GameObject& runObject = world.CreateObject("GameManager");
        GameManager& run = runObject.AddComponent<GameManager>();
        Champion& hero = world.CreateObject("Hero", &runObject).AddComponent<Champion>();
        hero.Level = heroLevel;
        run._Champion = &hero;
        // A default that `setup` may override. Falling in wave 1 adds nothing to the waves played,
        // since the fallen wave is not counted.
        run.WaveNumber = 1;
        // Runs after the defaults and before the fatal blow, because the totals and quests are
        // worked out from these numbers while TakeDamage ends the run.
        setup(run);
        // The fatal blow of 1 counts as damage taken too.
        run.FortHealth = 1;
        run.TakeDamage(1);
        // Hits that land after the fort fell must not end the run again.
        run.TakeDamage(1);
        // Removes the finished controller, so that a further call in the same test starts with one
        // of its own.
        world.DestroyImmediate(runObject);
        // The unlock banner is looked at first, so a tip banner shown beside it would not be
        // noticed here.
        if (unlockBanner.activeSelf()) {
            return portrait.picture;
        }
        return tipBanner.activeSelf() ? "tip" : "";
    }

    // The order is part of the test: UnlockFirst takes a prefix of this list, and a quest row's
    // `unlockedBefore` is its hero's index in it. The strings equal the portrait names given in
    // SetUp, so a FinishRun result can be compared with a hero directly.
    static constexpr const char* kHeroesInQuestOrder[] = {"ib_cat",     "ib_rabbit", "ib_frog",
                                                          "ib_ninja",   "ib_trop",   "ib_spider",
                                                          "ib_cyclops", "ib_mecha",  "ib_ghost"};

    // Unlocks the first `count` heroes of the quest order.
    void UnlockFirst(int count) {
        // `count` must lie between 0 and 9, the length of the list; the loop does not check it.
        for (int i = 0; i < count; ++i) {
            Set(prefs, Unlock, kHeroesInQuestOrder[i], 1);
        }
    }

    int UnlockedCount() const {
        int count = 0;
        for (const char* hero : kHeroesInQuestOrder) {
            // Only a stored value of exactly 1 counts as unlocked.
            count += Get(prefs, Unlock, hero) == 1 ? 1 : 0;
        }
        return count;
    }
};

// Runs are truncated to whole numbers before they are added, not after: 59.9 s and 120.5 s give 59
// + 120 = 179, where truncating the sum would give 180. Damage taken includes the fatal blow of 1,
// so 100.7 becomes 101 and 99.9 becomes 100.
TEST_F(ProfileAtGameOver, StatisticsAccumulateOverRunsAndCountEachRunOnce) {
    auto first = [](GameManager& r) {
        r.stats.GameTimeSeconds = 59.9f;
        r.stats.TotalDamageDealt = 1234.9f;
        r.stats.TotalKills = 40;
        r.WaveNumber = 7;
        r.stats.TotalDamageTaken = 100.7f;
        r.stats.TotalDamageRepaired = 30.2f;
        r.stats.CommonPerks = 4;
        r.stats.RarePerks = 1;
        r.stats.EpicPerks = 1;
    };
    auto second = [](GameManager& r) {
        r.stats.GameTimeSeconds = 120.5f;
        r.stats.TotalDamageDealt = 800;
        r.stats.TotalKills = 25;
        r.WaveNumber = 5;
        r.stats.TotalDamageTaken = 99.9f;
        r.stats.TotalDamageRepaired = 0;
        r.stats.CommonPerks = 3;
        r.stats.LegendaryPerks = 1;
    };
    // With no hero unlocked yet, finishing a run is enough to earn the first one.
    EXPECT_EQ(FinishRun(first), "ib_cat");
    EXPECT_EQ(Get(prefs, StatsTotalGames), 1);
    EXPECT_EQ(Get(prefs, StatsWavesPlayed), 6);  // the fallen wave does not count
    EXPECT_EQ(Get(prefs, StatsTotalGameTimeSeconds), 59);
    FinishRun(second);

    // Both runs were hit again after their fort fell, so a total of 2 also shows that the extra
    // hits added no games.
    EXPECT_EQ(Get(prefs, StatsTotalGames), 2);
    EXPECT_EQ(Get(prefs, StatsTotalGameTimeSeconds), 59 + 120);
    // This total is stored as text, unlike the integer totals around it: 1234 + 800 = 2034.
    EXPECT_EQ(Get(prefs, StatsTotalDamageDealt), "2034");
    EXPECT_EQ(Get(prefs, StatsTotalKills), 65);
    EXPECT_EQ(Get(prefs, StatsWavesPlayed), 6 + 4);
    EXPECT_EQ(Get(prefs, StatsTotalDamageTaken), 101 + 100);
    EXPECT_EQ(Get(prefs, StatsTotalDamageRepaired), 30);
    EXPECT_EQ(Get(prefs, StatsTotalCommonPerks), 7);
    EXPECT_EQ(Get(prefs, StatsTotalRarePerks), 1);
    EXPECT_EQ(Get(prefs, StatsTotalEpicPerks), 1);
    EXPECT_EQ(Get(prefs, StatsTotalLegendaryPerks), 1);
    // The maxima keep the stronger first run.
    EXPECT_EQ(Get(prefs, StatsMaxWave), 7);
    // The best run is truncated too, from 1234.9 to 1234; the second run's 800 does not replace
    // it.
    EXPECT_EQ(Get(prefs, StatsMaxDamageDealt), 1234);
}

// Pins the overflow behaviour for both storage forms. Kills go from INT_MAX by one to INT_MIN. The
// text total becomes 2147483647 + 2 = 2147483649, which is -2147483647 after subtracting 2^32.
TEST_F(ProfileAtGameOver, TotalsWrapAtThirtyTwoBits) {
    Set(prefs, StatsTotalKills, INT_MAX);
    Set(prefs, StatsTotalDamageDealt, "2147483647");
    FinishRun([](GameManager& r) {
        r.stats.TotalKills = 1;
        r.stats.TotalDamageDealt = 2;
    });
    EXPECT_EQ(Get(prefs, StatsTotalKills), INT_MIN);
    EXPECT_EQ(Get(prefs, StatsTotalDamageDealt), "-2147483647");
}

// A stored total that is not entirely a number is neither reset nor overwritten. The run's 50
// damage is left out of it, a message names the value and its key, and the other statistics are
// written as usual.
TEST_F(ProfileAtGameOver, UnreadableDamageTotalIsKeptAndTheRestStillCounts) {
    Set(prefs, StatsTotalDamageDealt, "12x");
    // Has to exist before the run ends, since the message is logged during the game over.
    test::LogCapture messages;
    FinishRun([](GameManager& r) {
        r.stats.TotalDamageDealt = 50;
        r.stats.TotalKills = 3;
    });
    EXPECT_TRUE(messages.Contains("the stored damage total '12x' under FG_StatsTotalDamageDealt"))
        << messages.Text();
    EXPECT_EQ(Get(prefs, StatsTotalDamageDealt), "12x");
    EXPECT_EQ(Get(prefs, StatsTotalKills), 3);
    EXPECT_EQ(Get(prefs, StatsTotalGames), 1);
}

// One row of the unlock table: the state before the run, the run itself and the hero it must earn.
struct QuestCase {
    const char* hero;
    // Heroes before it in the quest order are already unlocked.
    int unlockedBefore;
    // Fills the stored profile before the run, whereas `run` below sets the controller's own
    // numbers just before the fatal blow.
    std::function<void(PreferenceStore&)> profile;
    std::function<void(GameManager&)> run;
    int heroLevel;
};

class QuestUnlocks : public ProfileAtGameOver, public testing::WithParamInterface<QuestCase> {};

// Each row is played twice against the same store. The first run must unlock the row's hero, and
// the second must show the tip although the conditions are met again.
TEST_P(QuestUnlocks, MetQuestUnlocksItsHeroOnceAndOnlyIt) {
    const QuestCase& c = GetParam();
    UnlockFirst(c.unlockedBefore);
    c.profile(prefs);
    EXPECT_EQ(FinishRun(c.run, c.heroLevel), c.hero);
    EXPECT_EQ(Get(prefs, Unlock, c.hero), 1);
    // Comparing the count as well catches a run that unlocks a second hero beside the one on the
    // banner.
    EXPECT_EQ(UnlockedCount(), c.unlockedBefore + 1);
    // The same conditions again leave this hero alone: nothing is left to unlock for them.
    EXPECT_EQ(FinishRun(c.run, c.heroLevel), "tip");
    EXPECT_EQ(UnlockedCount(), c.unlockedBefore + 1);
}

// Neutral fillers for the tables: nothing stored beforehand, and a run that falls in wave 1 with
// its statistics as a new controller has them.
auto NoProfile = [](PreferenceStore&) {};
auto PlainRun = [](GameManager&) {};

// Several quests add the run to the stored total before they are judged: 99 + 1 legendary perks
// make 100, and 9990 + 10 kills make 10000. The frog row uses hero level 2 because wave 20 at
// level 1 also meets the ghost's quest, which would then be unlocked by the second run instead of
// the tip.
INSTANTIATE_TEST_SUITE_P(
    Profile, QuestUnlocks,
    testing::Values(
        QuestCase{"ib_cat", 0, NoProfile, PlainRun, 1},
        QuestCase{"ib_rabbit", 1,
                  [](PreferenceStore& p) {
                      // Both flags are needed; with Discord alone the rabbit stays locked, as the
                      // near-miss table shows.
                      Set(p, OpenedDiscord, 1);
                      Set(p, OpenedTwitter, 1);
                  },
                  PlainRun, 1},
        QuestCase{"ib_frog", 2, NoProfile, [](GameManager& r) { r.WaveNumber = 20; }, 2},
        QuestCase{"ib_ninja", 3, NoProfile, [](GameManager& r) { r.stats.EpicPerks = 100; }, 1},
        QuestCase{"ib_trop", 4, [](PreferenceStore& p) { Set(p, StatsTotalLegendaryPerks, 99); },
                  [](GameManager& r) { r.stats.LegendaryPerks = 1; }, 1},
        QuestCase{"ib_spider", 5, NoProfile, PlainRun, 25},
        QuestCase{"ib_cyclops", 6, [](PreferenceStore& p) { Set(p, StatsTotalKills, 9990); },
                  [](GameManager& r) { r.stats.TotalKills = 10; }, 1},
        QuestCase{"ib_mecha", 7, NoProfile,
                  [](GameManager& r) {
                      // Wave 15 with 9 of 10 throws hitting meets this quest. The near misses
                      // below drop one of the two conditions at a time.
                      r.WaveNumber = 15;
                      r.stats.TotalChampionThrows = 10;
                      r.stats.TotalChampionHits = 9;
                  },
                  2},
        QuestCase{"ib_ghost", 8, NoProfile, [](GameManager& r) { r.WaveNumber = 20; }, 1}),
    [](const testing::TestParamInfo<QuestCase>& info) { return std::string(info.param.hero); });

// One row of a table whose runs must unlock nobody. `name` becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct NearMissCase {
    const char* name;
    std::function<void(PreferenceStore&)> profile;
    std::function<void(GameManager&)> run;
    int heroLevel;
};

class QuestNearMisses : public ProfileAtGameOver,
                        public testing::WithParamInterface<NearMissCase> {};

TEST_P(QuestNearMisses, UnmetQuestsShowTheTipBanner) {
    // The first hero is earned by finishing a run at all, so it has to be unlocked beforehand or
    // it would show up in place of the tip.
    UnlockFirst(1);
    GetParam().profile(prefs);
    EXPECT_EQ(FinishRun(GetParam().run, GetParam().heroLevel), "tip");
}

// Most rows sit one step below a threshold: wave 19 for 20, level 24 for 25, and 9990 + 9 = 9999
// kills for 10000. NoThrows covers zero hits out of zero throws, which must not pass as accurate.
// Level 2 keeps the ghost's level 1 quest out of the way.
INSTANTIATE_TEST_SUITE_P(
    Profile, QuestNearMisses,
    testing::Values(
        NearMissCase{"OnlyDiscordOpened", [](PreferenceStore& p) { Set(p, OpenedDiscord, 1); },
                     PlainRun, 2},
        NearMissCase{"LinkFlagNotExactlyOne",
                     [](PreferenceStore& p) {
                         // The flag is compared with exactly 1, so a 2 does not count as opened
                         // even with the other flag set.
                         Set(p, OpenedDiscord, 2);
                         Set(p, OpenedTwitter, 1);
                     },
                     PlainRun, 2},
        NearMissCase{"Wave19", NoProfile, [](GameManager& r) { r.WaveNumber = 19; }, 2},
        NearMissCase{"Level24", NoProfile, PlainRun, 24},
        NearMissCase{"EightOfTenHits", NoProfile,
                     [](GameManager& r) {
                         r.WaveNumber = 15;
                         r.stats.TotalChampionThrows = 10;
                         r.stats.TotalChampionHits = 8;
                     },
                     2},
        NearMissCase{"NoThrows", NoProfile, [](GameManager& r) { r.WaveNumber = 15; }, 2},
        NearMissCase{"AccurateButWave14", NoProfile,
                     [](GameManager& r) {
                         // A perfect hit rate here leaves the wave number as the only condition
                         // that fails.
                         r.WaveNumber = 14;
                         r.stats.TotalChampionThrows = 10;
                         r.stats.TotalChampionHits = 10;
                     },
                     2},
        NearMissCase{"Kills9999", [](PreferenceStore& p) { Set(p, StatsTotalKills, 9990); },
                     [](GameManager& r) { r.stats.TotalKills = 9; }, 2}),
    [](const testing::TestParamInfo<NearMissCase>& info) { return std::string(info.param.name); });

// One run can meet two quests but unlocks a single hero, the earlier in quest order. Five hits out
// of ten throws keep the mecha's accuracy quest unmet, so the frog and the ghost are the two in
// play.
TEST_F(ProfileAtGameOver, FallingInWave20AtLevel1UnlocksTheFrogBeforeTheGhost) {
    UnlockFirst(2);
    auto wave20 = [](GameManager& r) {
        r.WaveNumber = 20;
        r.stats.TotalChampionThrows = 10;
        r.stats.TotalChampionHits = 5;
    };
    EXPECT_EQ(FinishRun(wave20), "ib_frog");
    EXPECT_EQ(Get(prefs, Unlock, "ib_ghost"), 0);
    // The ghost's quest counts only for the run that meets it, so the next such run gets it.
    EXPECT_EQ(FinishRun(wave20), "ib_ghost");
}

TEST_F(ProfileAtGameOver, UnlockIsTraced) {
    // Attached before the run, since the unlock event is emitted while the run ends.
    test::TraceRecorder trace(world);
    FinishRun(PlainRun);
    EXPECT_EQ(trace.EventFields("unlock"), (std::vector<nlohmann::json>{{{"hero", "ib_cat"}}}));
}

// With no hero left to earn the tip takes the banner's place, and the run still counts in the
// statistics.
TEST_F(ProfileAtGameOver, EveryHeroUnlockedShowsTheTipBanner) {
    UnlockFirst(9);
    EXPECT_EQ(FinishRun(PlainRun), "tip");
    EXPECT_EQ(Get(prefs, StatsTotalGames), 1);
}

// Installed in the child only: every connection it opens gets a crash() that ends the process
// on the spot, as a power cut would.
int InstallCrashFunction(sqlite3* db, char**, const sqlite3_api_routines*) {
    // The result goes back to SQLite, which refuses to open the connection if it is an error.
    // _exit skips destructors and exit handlers, so the store gets no chance to commit, roll back
    // or close. Status 0 marks the intended crash, as opposed to the 1 a surviving child returns.
    return sqlite3_create_function(
        db, "crash", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context*, int, sqlite3_value**) { _exit(0); }, nullptr, nullptr);
}

// Shows that statistics and quests are saved as one unit. The statistics were already written when
// the child dies, yet none of them may be in the file afterwards.
TEST_F(ProfileAtGameOver, CrashInsideTheGameOverLeavesTheSavedProfileAsItWas) {
    {
        // The block ends this store's life before the fork, because an SQLite connection must not
        // be carried into a child process.
        PreferenceStore saved(dir_);
        Set(saved, StatsTotalGames, 3);
        Set(saved, StatsTotalDamageDealt, "500");
    }
    // The process dies at the quests' first write, after every statistic was written.
    RunSql(File(),
           "CREATE TRIGGER die BEFORE INSERT ON prefs WHEN NEW.key = 'FG_StatsMaxWave'"
           " BEGIN SELECT crash(); END");
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No assertions here: the child only plays the run's end.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallCrashFunction));
        PreferenceStore store(dir_);
        World childWorld;
        childWorld.services().prefs = &store;
        GameManager& run = childWorld.CreateObject("GameManager").AddComponent<GameManager>();
        // No best wave is stored yet, so wave 9 makes the game write FG_StatsMaxWave, the key the
        // trigger waits for.
        run.WaveNumber = 9;
        run.stats.TotalDamageDealt = 70;
        // FortHealth was not lowered here as in FinishRun, so the blow is made large enough to end
        // the run at once.
        run.TakeDamage(100000);
        // Reached only if the trigger did not fire; the different status then fails the parent's
        // check.
        _exit(1);
    }
    int status = 0;
    // The parent waits for the child's end before touching the file, so that it reads what the
    // crash left behind.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child never crashed";
    // The trigger is saved in the file and calls crash(), which this process has not registered,
    // so an insert with that key would fail here.
    RunSql(File(), "DROP TRIGGER die");

    PreferenceStore reopened(dir_);
    EXPECT_FALSE(reopened.MovedAside());
    // The finished game over would have made this 4 and the damage 570. The wave and unlock keys
    // did not exist before the run and must still be absent.
    EXPECT_EQ(Get(reopened, StatsTotalGames), 3);
    EXPECT_EQ(Get(reopened, StatsTotalDamageDealt), "500");
    EXPECT_FALSE(reopened.HasKey(StatsWavesPlayed.name));
    EXPECT_FALSE(reopened.HasKey(StatsMaxWave.name));
    EXPECT_FALSE(reopened.HasKey(Unlock.Name("ib_cat")));
}

}  // namespace
}  // namespace fg
