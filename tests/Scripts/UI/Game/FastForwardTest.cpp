/*
 * Loads the real gameplay scene and checks the speed control in it. A click or the F key moves the
 * speed through 1, 2, 3 and back to 1, and the choice is stored in the profile, from which a
 * reloaded scene takes it. The chosen speed and the frames actually run per displayed frame are
 * separate: the latter drops to 1 whenever no wave is being played.
 */
#include <gtest/gtest.h>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/FastForward.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "scenes/GamePlayScene.h"

namespace fg {
namespace {

struct SpeedScene {
    // The skeletons and the store come before the world so that they are destroyed after it; the
    // world holds pointers to both.
    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    World world;

    SpeedScene() {
        // The services must be in place before LoadScene, which builds the components that use
        // them.
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.SetScreenSize({1280, 720});
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        world.LoadScene("GamePlayScene");
        world.RunFrames(2);
    }

    FastForward& control() {
        return *world.FindByName("Canvas")
                    ->FindChild("MainUI/FastForward")
                    ->GetComponent<FastForward>();
    }
    Button& button() { return *control().SpeedButton; }
    int frames() const { return FastForward::WorldFramesPerDisplayedFrame(world); }

    void PressF() {
        // One bit per letter, counted from 'a': F is bit 5, a mask of 32.
        world.input().lettersDown = 1u << ('f' - 'a');
        world.Step(1.0f / 60);
    }
};

TEST(FastForward, TheButtonAndFCycleTheSpeedAndTheProfileKeepsIt) {
    SpeedScene scene;
    EXPECT_EQ(scene.frames(), 1);
    EXPECT_EQ(scene.button().picture, "art/ui/btn_speed_1.svg");
    scene.button().PointerClick();
    EXPECT_EQ(scene.frames(), 2);
    EXPECT_EQ(scene.button().picture, "art/ui/btn_speed_2.svg");
    scene.PressF();
    EXPECT_EQ(scene.frames(), 3);
    EXPECT_EQ(scene.prefs.GetInt("FG_FastForward", 0), 3);
    scene.PressF();
    EXPECT_EQ(scene.frames(), 1);
    // Two clicks from speed 1 lead to 3, the value the reloaded scene must show.
    scene.button().PointerClick();
    scene.button().PointerClick();

    // The next run, and the next launch, start at the speed last chosen.
    scene.world.LoadScene("GamePlayScene");
    scene.world.RunFrames(2);
    EXPECT_EQ(scene.frames(), 3);
    EXPECT_EQ(scene.button().picture, "art/ui/btn_speed_3.svg");
    // A stored value above the range is brought down to the top speed, 3.
    scene.prefs.SetInt("FG_FastForward", 7);  // a hand-edited profile
    scene.world.LoadScene("GamePlayScene");
    scene.world.RunFrames(2);
    EXPECT_EQ(scene.frames(), 3);
}

TEST(FastForward, OnlyAPlayingWaveRunsFast) {
    SpeedScene scene;
    scene.button().PointerClick();
    scene.button().PointerClick();
    ASSERT_EQ(scene.frames(), 3);
    GameUIManager& ui = *scene.world.FindComponent<GameUIManager>();
    GameManager& run = *GameManager::control;

    ui.OpenSettings();
    EXPECT_EQ(scene.frames(), 1);
    // Had this press counted, the speed would have gone from 3 to 1 and the check after Resume
    // would fail.
    scene.PressF();  // F leaves the speed alone where it does not apply
    ui.Resume();
    EXPECT_EQ(scene.frames(), 3);

    run.paused = true;  // the perk phase holds the waves
    ui.OpenPerks();
    EXPECT_EQ(scene.frames(), 1);
    run.StartNextWave();
    EXPECT_EQ(scene.frames(), 3);

    run.TakeDamage(1000);
    scene.world.RunFrames(2);
    ASSERT_TRUE(run.isGameOver());
    EXPECT_EQ(scene.frames(), 1);
    // The player's choice survives the game over, although it has no effect there.
    EXPECT_EQ(scene.control().speed(), 3);
}

}  // namespace
}  // namespace fg
