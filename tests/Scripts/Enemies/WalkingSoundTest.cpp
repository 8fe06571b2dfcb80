/*
 * Checks that an enemy's looping step sound stops for the settings panel and for a flinch, keeps
 * to the effects volume, and that a destroyed enemy drops its subscriptions. The fixture creates
 * the audio controller and the interface before any walker is spawned, so both are there to be
 * listened to.
 */
#include <gtest/gtest.h>

#include "Scripts/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"
#include "tests/Scripts/Enemies/InterfaceProbe.h"

namespace fg {
namespace {

class WalkingSoundTest : public testing::EnemyFixture {
  protected:
    AudioController* audio = nullptr;

    WalkingSoundTest() {
        GameObject& o = world.CreateObject("AudioController");
        o.SetTag("AudioController");
        o.AddComponent<AudioSource>("theme", 1.0f, true);
        audio = &o.AddComponent<AudioController>();
        testing::AddInterface(world);
    }
    BaseEnemy& Walker() {
        return Spawn<BaseEnemy>({-5, 4}, "skeletons/boar.json", [](GameObject& o, auto&) {
            o.AddComponent<AudioSource>("step_light", 1.0f, true);
        });
    }
    static AudioSource& Steps(BaseEnemy& e) { return *e.gameObject().GetComponent<AudioSource>(); }
};

TEST_F(WalkingSoundTest, StepsStopForTheSettingsAndResumeUnlessTheEnemyFlinches) {
    BaseEnemy& walker = Walker();
    BaseEnemy& flinching = Walker();
    Frames(1);
    EXPECT_TRUE(Steps(walker).IsPlaying());

    testing::RaiseOpenSettings(world);
    EXPECT_FALSE(Steps(walker).IsPlaying());
    // The hit lands while the settings are open, so reopening the main panel has to restart one
    // enemy's steps and leave the stunned one silent.
    Hit(flinching, 1);
    testing::RaiseOpenMain(world);
    EXPECT_TRUE(Steps(walker).IsPlaying());
    EXPECT_FALSE(Steps(flinching).IsPlaying());
    // The flinch's end brings them back.
    ASSERT_TRUE(RunUntil([&] { return !flinching.isStunned; }, 1));
    EXPECT_TRUE(Steps(flinching).IsPlaying());
}

TEST_F(WalkingSoundTest, StepsFollowTheEffectsVolumeAndDestroyedEnemiesStopListening) {
    audio->SFXVolume = 0.4f;
    BaseEnemy& walker = Walker();
    Frames(1);
    EXPECT_FLOAT_EQ(Steps(walker).volume, 0.4f);
    audio->SFXVolume = 0.7f;
    // A walker already on the field learns of the new volume through this event.
    audio->UpdateSFXEvent.Invoke();
    EXPECT_FLOAT_EQ(Steps(walker).volume, 0.7f);

    EXPECT_EQ(testing::InterfaceListeners(world), 1u);
    EXPECT_EQ(audio->UpdateSFXEvent.count(), 1u);
    world.Destroy(walker.gameObject());
    // The listeners are counted after a frame, once the destruction has been carried out.
    Frames(1);
    EXPECT_EQ(testing::InterfaceListeners(world), 0u);
    EXPECT_EQ(audio->UpdateSFXEvent.count(), 0u);
}

}  // namespace
}  // namespace fg
