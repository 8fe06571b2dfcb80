/*
 * Follows a player from scene to scene and checks what is carried along: the chosen hero, the
 * music, the online client and the stored statistics. The fixture registers the game's scenes but
 * loads none, so a test can first set preferences or a fake backend and then load the scene it
 * starts from. After that it taps buttons, runs a frame or two for a scene change to take effect,
 * and reads widgets, preferences or the backend's list of calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "Scripts/AudioController.h"
#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/UiImage.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/Tap.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// The game's scenes in build order, played through the interface as a player would.
class MainMenuScene : public ::testing::Test {
  protected:
    MainMenuScene() {
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.services().audio = &audio;
        world.SetScreenSize({1280, 720});
        app::RegisterScenes(world);
    }

    // Searches the canvas of the scene that is loaded now, so the same path can mean different
    // objects: MainUI exists both in the menu and in the run.
    GameObject& Find(const std::string& path) {
        GameObject* o = world.FindByName("Canvas")->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    void Tap(const std::string& buttonPath) {
        Rect r = Find(buttonPath).GetComponent<Button>()->ScreenRect();
        test::TapCentre(world, r);
    }

    // Null if the world has no audio controller. Tests compare the returned pointers to tell
    // whether the same source lives on after a scene change.
    AudioSource* Music() {
        auto* audio = AudioController::Find(world);
        return audio != nullptr ? audio->gameObject().GetComponent<AudioSource>() : nullptr;
    }

    // The world keeps pointers to the three services declared above it, so it has to stay the last
    // member and be destroyed first.
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    SilentSoundOutput audio{MakeGameSoundBank()};
    World world;
};

TEST_F(MainMenuScene, TheConfirmedHeroPlaysTheNextRunAndQuitReturnsWithTheMusicPlaying) {
    // Unlocks the cat and leaves the frog locked. That is why the frog's tap below shows its quest
    // in place of the Confirm button, while the cat can be confirmed.
    prefs.SetInt("FG_Unlock_ib_cat", 1);
    // Loaded by index: 0 is the first scene in build order and must be the menu.
    ASSERT_TRUE(world.LoadScene(0));
    EXPECT_EQ(world.activeSceneName(), "MainMenu");
    world.RunFrames(2);
    AudioSource* music = Music();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());

    Tap("MainUI/Heroes");
    EXPECT_TRUE(Find("CharacterUI").activeSelf());
    Tap("CharacterUI/Card/Heroes/ib_frog");
    EXPECT_FALSE(Find("CharacterUI/Card/Confirm").activeSelf());
    EXPECT_TRUE(Find("CharacterUI/Card/Quest").activeSelf());
    Tap("CharacterUI/Card/Heroes/ib_cat");
    Tap("CharacterUI/Card/Confirm");
    EXPECT_TRUE(Find("MainUI").activeSelf());
    // Confirming stores the choice, and the stored value is what the next run can pick its hero's
    // skin from.
    EXPECT_EQ(prefs.GetString("FG_Character", ""), "ib_cat");
    EXPECT_EQ(Find("MainUI/Heroes/Portrait").GetComponent<UiImage>()->picture,
              "art/hero/ib_cat/head.svg");

    Tap("MainUI/Play");
    world.RunFrames(2);
    ASSERT_EQ(world.activeSceneName(), "GamePlayScene");
    ASSERT_NE(GameManager::control, nullptr);
    auto* hero = GameManager::control->_Champion->gameObject().GetComponent<SkeletonAnimation>();
    EXPECT_EQ(hero->skeleton().skinName(), "ib_cat");
    // The same pointer as in the menu: the music source was carried over and not built again.
    EXPECT_EQ(Music(), music);

    Tap("MainUI/Pause");
    Tap("SettingsUI/Card/Quit");
    world.RunFrames(2);
    EXPECT_EQ(world.activeSceneName(), "MainMenu");
    // With a menu registered, Quit goes back there and must not ask the world to close.
    EXPECT_FALSE(world.quitRequested());
    EXPECT_EQ(world.FindAllWithTag("AudioController").size(), 1u);
    EXPECT_EQ(Music(), music);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(Find("MainUI").activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

// No menu was shown before this run, so Quit can't depend on a scene to return to; the menu being
// registered has to be enough.
TEST_F(MainMenuScene, ARunStartedOnItsOwnQuitsToTheMenu) {
    ASSERT_TRUE(world.LoadScene("GamePlayScene"));
    world.RunFrames(2);
    Tap("MainUI/Pause");
    Tap("SettingsUI/Card/Quit");
    world.RunFrames(2);
    EXPECT_EQ(world.activeSceneName(), "MainMenu");
    EXPECT_EQ(world.FindAllWithTag("AudioController").size(), 1u);
}

TEST_F(MainMenuScene, PanelsOpenFromTheirButtonsAndBackReturns) {
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    world.RunFrames(2);
    Tap("MainUI/Leaderboard");
    EXPECT_TRUE(Find("LeaderboardUI/Card/Scoreboard").activeSelf());
    Tap("LeaderboardUI/Card/StatsTab");
    EXPECT_TRUE(Find("LeaderboardUI/Card/Stats").activeSelf());
    EXPECT_FALSE(Find("LeaderboardUI/Card/Scoreboard").activeSelf());
    Tap("LeaderboardUI/Card/Back");
    EXPECT_TRUE(Find("MainUI").activeSelf());
    Tap("MainUI/Settings");
    Tap("SettingsUI/Card/Help");
    EXPECT_TRUE(Find("HelpUI").activeSelf());
    // Help was opened from the settings, yet Back leads to the main panel and not to the settings.
    Tap("HelpUI/Card/Back");
    EXPECT_TRUE(Find("MainUI").activeSelf());
}

TEST_F(MainMenuScene, TheBoardShowsTheLocalRowsAndItsGlobalTabAsksTheServerForThePage) {
    auto backend = std::make_shared<test::FakeBackend>();
    world.services().backend = backend;
    prefs.SetInt("FG_HiScore0", 900);
    prefs.SetString("FG_HiScoreCharacter0", "ib_cat");
    prefs.SetInt("FG_HiScore1", 500);
    prefs.SetString("FG_HiScoreCharacter1", "ib");
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    world.RunFrames(2);
    Tap("MainUI/Leaderboard");
    const std::string board = "LeaderboardUI/Card/Scoreboard/Board/Leaderboard/";
    // Reads a row as its score text, its background and its portrait, with an empty string for a
    // portrait that is switched off. It looks the row up on each call, so it shows the state after
    // the latest tap or answer.
    auto row = [&](int i) {
        GameObject& r = Find(board + "Row" + std::to_string(i));
        GameObject& portrait = *r.FindChild("Portrait");
        return std::tuple(r.FindChild("Score")->GetComponent<RichLabel>()->text,
                          r.GetComponent<UiImage>()->picture,
                          portrait.activeSelf() ? portrait.GetComponent<UiImage>()->picture : "");
    };
    // The menu has no run of its own: no row is highlighted.
    const std::string normal = "art/ui/score_row.svg";
    EXPECT_EQ(row(0), std::tuple("<mspace=.7em>00900", normal, "art/hero/ib_cat/head.svg"));
    EXPECT_EQ(row(1), std::tuple("<mspace=.7em>00500", normal, "art/hero/ib/head.svg"));
    // Only two scores are stored, so the last row shows zero and hides its portrait.
    EXPECT_EQ(row(4), std::tuple("<mspace=.7em>00000", normal, ""));

    Tap(board + "GlobalTab");
    // Rows 0 to 4, the five that the board has room for.
    EXPECT_EQ(backend->calls.back(), "ReadGlobalPage 0..4");
    EXPECT_EQ(std::get<0>(row(0)), "loading...");
    // One entry for five rows: the first becomes 07777, and the others must change from their
    // loading text to zero without a portrait.
    backend->answerPage(R"({"data":{"leaderboard":[{"score":7777,"rank":1,
        "data":{"name":"tuv","characterCode":"ib"}}]}})");
    world.RunFrames(1);
    EXPECT_EQ(row(0), std::tuple("<mspace=.7em>07777", normal, "art/hero/ib/head.svg"));
    EXPECT_EQ(row(1), std::tuple("<mspace=.7em>00000", normal, ""));

    Tap(board + "LocalTab");
    EXPECT_EQ(std::get<0>(row(0)), "<mspace=.7em>00900");
}

// Each scene signs in again through the launch's one client (which answers at once while it is
// signed in), so a sign-in that failed is tried again.
TEST_F(MainMenuScene, MenuAndRunShareOneOnlineClientThatEachSceneSignsInAgain) {
    auto backend = std::make_shared<test::FakeBackend>();
    world.services().backend = backend;
    auto onlineObjects = [this] {
        // Counted over the roots, since a search by name would not show a second object.
        return std::count_if(world.roots().begin(), world.roots().end(),
                             [](const auto& root) { return root->name() == "OnlineServices"; });
    };
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    world.RunFrames(2);
    ASSERT_NE(world.FindByName("OnlineServices"), nullptr);
    Tap("MainUI/Play");
    world.RunFrames(2);
    ASSERT_EQ(world.activeSceneName(), "GamePlayScene");
    EXPECT_EQ(onlineObjects(), 1);
    Tap("MainUI/Pause");
    Tap("SettingsUI/Card/Quit");
    world.RunFrames(2);
    ASSERT_EQ(world.activeSceneName(), "MainMenu");
    EXPECT_EQ(onlineObjects(), 1);
    // The controller holds the client weakly, so lock() has to yield the very object given to the
    // services.
    EXPECT_EQ(OnlineLeaderboardController::Backend.lock(), backend);
    // One sign-in for each scene load: the menu, the run and the menu again.
    EXPECT_EQ(std::count(backend->calls.begin(), backend->calls.end(), "SignInAnonymously"), 3);
}

TEST_F(MainMenuScene, ANewcomersFirstWaveShowsTheThrowingHintUntilTheFirstKill) {
    struct Case {
        int finishedGames;
        bool shown;
    };
    // The number of finished games decides: with 0 the hint shows, with 1 it stays away. It is
    // stored before the load so that the new run can read it.
    for (Case c : {Case{0, true}, Case{1, false}}) {
        prefs.SetInt("FG_StatsTotalGames", c.finishedGames);
        ASSERT_TRUE(world.LoadScene("GamePlayScene"));
        world.RunFrames(60);
        EXPECT_EQ(Find("MainUI/FirstRunHint").activeSelf(), c.shown) << c.finishedGames;
        // The kill is written straight into the statistics, and one frame is enough for the hint
        // to go. In the second case the same step shows that a kill doesn't bring it up.
        GameManager::control->stats.TotalKills = 1;
        world.RunFrames(1);
        EXPECT_FALSE(Find("MainUI/FirstRunHint").activeSelf()) << c.finishedGames;
    }
}

}  // namespace
}  // namespace fg
