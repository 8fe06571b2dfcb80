/*
 * Drives the run scene through its interface and reads back labels, active panels, the time scale,
 * run statistics and stored preferences. The fixture builds a world with a fixed seed and loads
 * the scene once, so a test body starts with the scene in place but no frame run yet. Tests then
 * let time pass, tap widgets or damage the fort directly, and look widgets up by their path below
 * the canvas. Two tests stand apart with worlds of their own: one projects the scenery onto
 * several screen shapes, the other compares the traces of two runs with equal seeds.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/ServicesBootstrap.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/Widget.h"
#include "scenes/GamePlayConfig.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/LayoutScreens.h"
#include "tests/support/Tap.h"
#include "tests/support/TraceRecorder.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

class GamePlayScene : public ::testing::Test {
  protected:
    // The fixture is default-constructed, so its tests run with seed 7. The scene has to be
    // registered under its name before LoadScene can ask for it, and the services and screen size
    // are set first so that they are in place while it is built.
    explicit GamePlayScene(std::uint64_t seed = 7) : world(seed) {
        world.services().skeletons = &skeletons;
        world.SetScreenSize({1280, 720});
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        world.LoadScene("GamePlayScene");
    }

    // Resolves the path anew on each call, so the same path still works after a reload has
    // replaced the objects. Panels that are switched off are found too, which the checks for a
    // false activeSelf() depend on.
    GameObject& Find(const std::string& path) {
        GameObject* o = world.FindByName("Canvas")->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // A press and release in the middle of a widget, one frame each.
    void Tap(const std::string& widgetPath) {
        Rect r = Find(widgetPath).GetComponent<Widget>()->ScreenRect();
        test::TapCentre(world, r);
    }

    // Converts to frames at 60 a second and drops any fraction: 1.5 gives 90 frames and 2 gives
    // 120.
    void Seconds(float s) { world.RunFrames(static_cast<int>(s * 60)); }

    // Declared before the world, which holds a pointer to it: the cache is built first and
    // destroyed last.
    SkeletonDataCache skeletons{kAssets};
    World world;
};

TEST_F(GamePlayScene, EveryRunMakesItsOwnOnlineServices) {
    GameObject* online = world.FindByName("OnlineServices");
    ASSERT_NE(online, nullptr);
    EXPECT_NE(online->GetComponent<OnlineLeaderboardController>(), nullptr);
    EXPECT_NE(online->GetComponent<ServicesBootstrap>(), nullptr);
    world.LoadScene("GamePlayScene");
    world.RunFrames(2);
    ASSERT_NE(world.FindByName("OnlineServices"), nullptr);
    EXPECT_NE(world.FindByName("OnlineServices")->GetComponent<ServicesBootstrap>(), nullptr);
    // FindByName hands back a single object and would hide a duplicate, so the roots are counted
    // by name after the second load.
    int count = 0;
    for (auto& root : world.roots()) {
        count += root->name() == "OnlineServices" ? 1 : 0;
    }
    EXPECT_EQ(count, 1);
}

TEST_F(GamePlayScene, AnnouncesTheFirstWaveAndPausesFromTheButtonAndEscape) {
    Seconds(1.5f);
    EXPECT_EQ(Find("MainUI/WavePlate/WaveCounter").GetComponent<Label>()->text, "Wave 1");
    EXPECT_EQ(Find("MainUI/FortHealth/Amount").GetComponent<Label>()->text, "100/100");

    Tap("MainUI/Pause");
    EXPECT_TRUE(Find("SettingsUI").activeSelf());
    EXPECT_FALSE(Find("MainUI").activeSelf());
    // Pausing stops the clock with a time scale of 0, yet taps and keys must still work then, or
    // the Resume button and the second Escape below could not end the pause.
    EXPECT_EQ(world.time().timeScale, 0.0f);

    Tap("SettingsUI/Card/Resume");
    EXPECT_TRUE(Find("MainUI").activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);

    // The key flag is set again before each step, so each step sees one press: the first opens the
    // pause panel and the second closes it.
    world.input().escapeDown = true;
    world.Step(1.0f / 60);
    EXPECT_TRUE(Find("SettingsUI").activeSelf());
    world.input().escapeDown = true;
    world.Step(1.0f / 60);
    EXPECT_TRUE(Find("MainUI").activeSelf());
}

// The hero throws wherever the pointer is held in a running game: over the heads-up plates at the
// top of the field, where birds fly, and on the pause button, whose release then pauses.
TEST_F(GamePlayScene, APressOnTheInterfaceThrowsAndThePauseButtonPausesAsWell) {
    struct Case {
        const char* widget;
        bool pauses;
    };
    // The pause button has to come last: its tap leaves the pause panel open and the clock
    // stopped, so a case after it would not start from a running game.
    const Case cases[] = {
        {"MainUI/WavePlate", false}, {"MainUI/FortHealth", false}, {"MainUI/Pause", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        Seconds(1.5f);  // past the rate of fire
        // Read after the wait, so that throws made before the tap don't count towards the
        // difference of exactly one.
        const int before = GameManager::control->stats.TotalChampionThrows;
        Tap(c.widget);
        EXPECT_EQ(GameManager::control->stats.TotalChampionThrows, before + 1);
        EXPECT_EQ(Find("SettingsUI").activeSelf(), c.pauses);
    }
}

TEST_F(GamePlayScene, HelpOpensFromThePausePanelAndClosesAgain) {
    Tap("MainUI/Pause");
    Tap("SettingsUI/Card/Help");
    EXPECT_TRUE(Find("HelpPanel").activeSelf());
    Tap("HelpPanel/Card/Close");
    EXPECT_FALSE(Find("HelpPanel").activeSelf());
    // Closing help must lead back to the pause panel and not straight into the run.
    EXPECT_TRUE(Find("SettingsUI").activeSelf());
}

TEST_F(GamePlayScene, PlayAgainAfterTheFortFallsStartsAFreshRunWithOneAudioController) {
    Seconds(2);
    // Used only until Play Again. From there on the test reads GameManager::control afresh,
    // because the new run may have a manager of its own.
    GameManager* first = GameManager::control;
    ASSERT_NE(first, nullptr);
    // Ten times the fort's full health of 100, so a single hit ends the run.
    first->TakeDamage(1000);
    world.Step(1.0f / 60);
    EXPECT_TRUE(first->isGameOver());
    EXPECT_TRUE(Find("GameOverUI").activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);

    Tap("GameOverUI/Card/PlayAgain");
    Seconds(1.5f);
    ASSERT_NE(GameManager::control, nullptr);
    EXPECT_FALSE(GameManager::control->isGameOver());
    EXPECT_EQ(GameManager::control->WaveNumber, 1);
    EXPECT_EQ(GameManager::control->FortHealth, 100.0f);
    // Game over stopped the clock, so a restart that forgot to set it back would leave the new run
    // frozen.
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.FindAllWithTag("AudioController").size(), 1u);
    EXPECT_TRUE(Find("MainUI").activeSelf());
}

TEST_F(GamePlayScene, FallenFortShowsTheRunOnTheBoardAndTheCardBehindItsTab) {
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    // The fixture has loaded the scene but run no frame, so the stored score and hero are in place
    // before the first one.
    world.services().prefs = &prefs;
    prefs.SetInt("FG_HiScore0", 900);
    prefs.SetString("FG_Character", "ib_frog");
    Seconds(2);
    // Less than the stored 900, so the run takes second place: Row1 and the preference keys ending
    // in 1. The board pads the score to five digits, 00777, while the card's own score stays 777.
    GameManager::control->Score = 777;
    GameManager::control->TakeDamage(1000);
    world.Step(1.0f / 60);

    const std::string board = "GameOverUI/Card/Scoreboard/Content/Leaderboard/";
    auto text = [&](const std::string& path) { return Find(path).GetComponent<Label>()->text; };
    EXPECT_EQ(text("GameOverUI/Card/GameOverScore"), "777");
    EXPECT_EQ(text(board + "Row1/Score"), "<mspace=.7em>00777");
    EXPECT_EQ(Find(board + "Row1").GetComponent<UiImage>()->picture, "art/ui/score_row_new.svg");
    EXPECT_EQ(Find(board + "Row1/Portrait").GetComponent<UiImage>()->picture,
              "art/hero/ib_frog/head.svg");
    EXPECT_EQ(prefs.GetString("FG_HiScoreCharacter1", ""), "ib_frog");
    EXPECT_FALSE(Find("GameOverUI/Card/Stats").activeSelf());

    Tap("GameOverUI/Card/StatsTab");
    EXPECT_TRUE(Find("GameOverUI/Card/Stats").activeSelf());
    EXPECT_FALSE(Find("GameOverUI/Card/Scoreboard").activeSelf());
    EXPECT_EQ(text("GameOverUI/Card/Stats/Content/Waves/Value"), "0");

    Tap("GameOverUI/Card/ScoresTab");
    Tap(board + "GlobalTab");
    // This test supplies no backend that could answer, so the row stays at its loading text.
    EXPECT_EQ(text(board + "Row0/Score"), "loading...");
    EXPECT_EQ(Find(board + "GlobalTab").GetComponent<Button>()->picture,
              "art/ui/seg_right_active.svg");
}

// Only the run scene is registered here, so there is no menu to go back to and Quit asks the world
// to close. The check before the tap shows that pausing alone doesn't do so.
TEST_F(GamePlayScene, QuitWithNoSceneBeforeTheRunClosesTheGame) {
    Tap("MainUI/Pause");
    EXPECT_FALSE(world.quitRequested());
    Tap("SettingsUI/Card/Quit");
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

// Builds a complete world for each call, so two calls share no cache or random state through it.
// The recorder is attached before the scene is loaded and can therefore follow the run from its
// start.
std::string TraceOfRun(std::uint64_t seed, int frames) {
    SkeletonDataCache skeletons(kAssets);
    World world(seed);
    test::TraceRecorder trace(world);
    world.services().skeletons = &skeletons;
    world.RegisterScene("GamePlayScene", BuildGamePlayScene);
    world.LoadScene("GamePlayScene");
    world.RunFrames(frames);
    return trace.Text();
}

// A scenery layer that runs off the bottom of the view at 16:9 does so on every screen shape:
// where it ended in view, the foreground drifts showed a hard horizontal edge at 4:3.
TEST(GamePlayField, SceneryThatReachesTheBottomOfTheViewReachesItOnEveryScreen) {
    for (const test::Screen& screen : test::kLayoutScreens) {
        SCOPED_TRACE(screen.name);
        SkeletonDataCache skeletons{kAssets};
        World world;
        world.services().skeletons = &skeletons;
        world.SetScreenSize({static_cast<float>(screen.width), static_cast<float>(screen.height)});
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        world.LoadScene("GamePlayScene");
        world.RunFrames(1);
        const Camera& camera = *world.mainCamera();
        for (const GamePlayConfig::SceneryLayer& layer : GamePlayConfig::kScenery) {
            // World y grows upwards, so the lower edge lies pivot.y times the height below the
            // anchor. With anchor y 1, pivot 0.5 and height 4 it is 1 - 2 = -1, which is below
            // -0.625, and the layer is checked.
            float bottom = layer.anchor.y - layer.pivot.y * layer.size.y;
            if (bottom > -0.625f) {
                continue;  // ends above the bottom of the 16:9 view
            }
            // Screen y grows downwards: a value equal to or above the viewport height means that
            // the layer's edge lies on or past the bottom of the view.
            EXPECT_GE(camera.WorldToScreen({layer.anchor.x, bottom}).y, camera.viewportSize.y)
                << layer.picture;
        }
    }
}

TEST(GamePlayTrace, TheSameSeedGivesTheSameBytes) {
    // 1200 frames, or 20 seconds at 60 a second.
    std::string first = TraceOfRun(11, 60 * 20);
    // Two empty traces would also be equal, so the text must first be shown to hold a wave.
    EXPECT_NE(first.find("\"event\":\"wave_start\""), std::string::npos);
    EXPECT_EQ(first, TraceOfRun(11, 60 * 20));
}

}  // namespace
}  // namespace fg
