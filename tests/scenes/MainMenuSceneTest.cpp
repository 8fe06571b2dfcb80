#include <gtest/gtest.h>

#include <string>

#include "Scripts/AudioController.h"
#include "Scripts/Champion/Champion.h"
#include "Scripts/GameManager.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// The game's scenes in build order, played through the interface as a player would.
class MainMenuScene : public ::testing::Test {
  protected:
    MainMenuScene() {
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.SetScreenSize({1280, 720});
        app::RegisterScenes(world);
    }

    GameObject& Find(const std::string& path) {
        GameObject* o = world.FindByName("Canvas")->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    void Tap(const std::string& buttonPath) {
        Rect r = Find(buttonPath).GetComponent<Button>()->ScreenRect();
        Input& input = world.input();
        input.pointerPosition = {r.x + r.w / 2, r.y + r.h / 2};
        input.pointerHeld = input.pointerPressed = true;
        world.Step(1.0f / 60);
        input.pointerHeld = false;
        input.pointerReleased = true;
        world.Step(1.0f / 60);
    }

    AudioSource* Music() {
        auto* audio = AudioController::Find(world);
        return audio != nullptr ? audio->gameObject().GetComponent<AudioSource>() : nullptr;
    }

    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    World world;
};

TEST_F(MainMenuScene, TheConfirmedHeroPlaysTheNextRunAndQuitReturnsWithTheMusicPlaying) {
    prefs.SetInt("FG_Unlock_ib_cat", 1);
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
    EXPECT_EQ(prefs.GetString("FG_Character", ""), "ib_cat");
    EXPECT_EQ(Find("MainUI/Heroes/Portrait").GetComponent<UiImage>()->picture,
              "art/hero/ib_cat/head.svg");

    Tap("MainUI/Play");
    world.RunFrames(2);
    ASSERT_EQ(world.activeSceneName(), "GamePlayScene");
    ASSERT_NE(GameManager::control, nullptr);
    auto* hero = GameManager::control->_Champion->gameObject().GetComponent<SkeletonAnimation>();
    EXPECT_EQ(hero->skeleton().skinName(), "ib_cat");
    EXPECT_EQ(Music(), music);

    Tap("MainUI/Pause");
    Tap("SettingsUI/Card/Quit");
    world.RunFrames(2);
    EXPECT_EQ(world.activeSceneName(), "MainMenu");
    EXPECT_FALSE(world.quitRequested());
    EXPECT_EQ(world.FindAllWithTag("AudioController").size(), 1u);
    EXPECT_EQ(Music(), music);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(Find("MainUI").activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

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
    Tap("HelpUI/Card/Back");
    EXPECT_TRUE(Find("MainUI").activeSelf());
}

TEST_F(MainMenuScene, ANewcomersFirstWaveShowsTheThrowingHintUntilTheFirstKill) {
    struct Case {
        int finishedGames;
        bool shown;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        prefs.SetInt("FG_StatsTotalGames", c.finishedGames);
        ASSERT_TRUE(world.LoadScene("GamePlayScene"));
        world.RunFrames(60);
        EXPECT_EQ(Find("MainUI/FirstRunHint").activeSelf(), c.shown) << c.finishedGames;
        GameManager::control->TotalKills = 1;
        world.RunFrames(1);
        EXPECT_FALSE(Find("MainUI/FirstRunHint").activeSelf()) << c.finishedGames;
    }
}

}  // namespace
}  // namespace fg
