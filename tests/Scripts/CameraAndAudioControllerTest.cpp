/*
 * Tests how the camera fits its view to the screen and pans between poses, and how the audio
 * controller keeps its volumes across restarts and its music across scene loads. Each test builds
 * its own World and moves it on with Step where a change needs a frame to show. The audio tests
 * share a fixture that builds a small menu scene, finds its sliders by object name and provides a
 * temporary folder for the preferences.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "Scripts/AudioController.h"
#include "Scripts/CameraController.h"
#include "Scripts/GameSounds.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/CameraComponent.h"

namespace fg {
namespace {

TEST(CameraController, NarrowScreensGetTheTallerViewOnce) {
    struct Case {
        Vec2 screen;
        float expectedSize;
    };
    // The widths divided by the heights are 1.33, 1.5, 1.78 and 2.22; only the first is below 3:2
    // and gets the larger size.
    const Case cases[] = {
        {{1024, 768}, 7},   // 4:3
        {{1500, 1000}, 6},  // exactly 3:2 keeps the scene's size
        {{1920, 1080}, 6},  // 16:9
        {{2400, 1080}, 6},  // phone landscape
    };
    for (const Case& c : cases) {
        World world;
        // Set before the controller is added, since the size is read below without a Step in
        // between.
        world.SetScreenSize(c.screen);
        GameObject& camera = world.CreateObject("Main Camera");
        camera.AddComponent<CameraComponent>(6.0f);
        camera.AddComponent<CameraController>();
        EXPECT_EQ(world.mainCamera()->orthographicSize, c.expectedSize) << c.screen.x;
    }
}

TEST(CameraController, PansFlipTheAnimatorParameter) {
    World world;
    GameObject& camera = world.CreateObject("Main Camera");
    camera.AddComponent<CameraComponent>(6.0f);
    AnimatorController poses;
    // Two poses joined by one boolean: true leads from Game to BehindWall, false leads back. The
    // parameter starts false, so Game is where the animator should stay until a pan.
    poses.states = {{.name = "Game"}, {.name = "BehindWall"}};
    poses.transitions = {{"Game", "BehindWall", "betweenWaves", true},
                         {"BehindWall", "Game", "betweenWaves", false}};
    poses.parameters = {{"betweenWaves", false}};
    auto& animator = camera.AddComponent<FrameAnimator>(poses);
    auto& controller = camera.AddComponent<CameraController>();
    world.Step(1.0f / 60);
    controller.PanToGame();  // already there: nothing changes
    world.Step(1.0f / 60);
    EXPECT_EQ(animator.CurrentStateName(), "Game");
    controller.PanBehindWall();
    // The pan is seen in the animator's state only after a step, so each check follows one.
    world.Step(1.0f / 60);
    EXPECT_EQ(animator.CurrentStateName(), "BehindWall");
}

// Gives each test an empty folder and removes it afterwards. The process id in its name keeps test
// processes running at the same time apart; tests within one process reuse the name in turn.
class AudioControllerTest : public ::testing::Test {
  protected:
    AudioControllerTest() { std::filesystem::create_directories(dir); }
    ~AudioControllerTest() override { std::filesystem::remove_all(dir); }

    // A scene as the menu builds it: the controller with its music, and a settings panel.
    static void BuildScene(World& world) {
        GameObject& o = world.CreateObject("AudioController");
        o.SetTag("AudioController");
        o.AddComponent<AudioSource>("theme", 1.0f, true);
        o.AddComponent<AudioController>();
        // The music slider sits on the panel itself and the effects slider on a child, which is
        // how the helpers below tell the two apart. Renaming either object breaks those lookups.
        GameObject& settings = world.CreateObject("Settings");
        settings.AddComponent<Slider>();
        world.CreateObject("SfxSlider", &settings).AddComponent<Slider>();
    }

    // Like the slider helpers, this looks the object up anew on each call and dereferences the
    // result unchecked, so a scene must have been built first.
    static AudioController& Controller(World& world) { return *AudioController::Find(world); }
    static Slider& MusicSlider(World& world) {
        return *world.FindByName("Settings")->GetComponent<Slider>();
    }
    static Slider& SfxSlider(World& world) {
        return *world.FindByName("Settings")->FindChild("SfxSlider")->GetComponent<Slider>();
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-audio-" + std::to_string(::getpid()));
};

TEST_F(AudioControllerTest, SlidersShowAndStoreTheVolumesAcrossRestarts) {
    {
        // The inner block stands for the first launch: its store and world are gone before the
        // second store opens the same folder. In both parts the store is declared before the
        // world, so it outlives the world that points to it.
        PreferenceStore prefs(dir);
        World world;
        world.services().prefs = &prefs;
        world.RegisterScene("Menu", BuildScene);
        world.LoadScene("Menu");
        world.Step(1.0f / 60);
        AudioController& audio = Controller(world);
        audio.UpdateSliders(&MusicSlider(world), &SfxSlider(world));
        EXPECT_EQ(MusicSlider(world).value(), 1.0f);  // first launch
        EXPECT_EQ(SfxSlider(world).value(), 1.0f);
        EXPECT_FALSE(prefs.HasKey("FG_MusicVolume"));  // showing stores nothing

        int sfxChanges = 0;
        audio.UpdateSFXEvent.Subscribe([&] { ++sfxChanges; });
        MusicSlider(world).SetValue(0.25f);
        SfxSlider(world).SetValue(0.5f);
        EXPECT_EQ(audio.MusicVolume, 0.25f);
        // Two sliders were moved but the event fired once, so the music slider does not raise it.
        EXPECT_EQ(sfxChanges, 1);
    }
    PreferenceStore prefs(dir);
    EXPECT_EQ(prefs.GetFloat("FG_MusicVolume", 1), 0.25f);
    World world;
    world.services().prefs = &prefs;
    // Built directly, with no scene load or step, so UpdateSliders alone has to bring the stored
    // volumes to the new sliders. 0.25 and 0.5 are exact in binary, which allows comparing with
    // EXPECT_EQ.
    BuildScene(world);
    Controller(world).UpdateSliders(&MusicSlider(world), &SfxSlider(world));
    EXPECT_EQ(MusicSlider(world).value(), 0.25f);
    EXPECT_EQ(SfxSlider(world).value(), 0.5f);
}

TEST_F(AudioControllerTest, OneControllerSurvivesSceneLoadsAndKeepsItsMusicPlaying) {
    SilentSoundOutput audio(MakeGameSoundBank());
    World world;
    world.services().audio = &audio;
    world.RegisterScene("Menu", BuildScene);
    // Has no controller of its own, so one found after this scene must have been carried over.
    world.RegisterScene("Game", [](World& w) { w.CreateObject("Field"); });
    world.LoadScene("Menu");
    world.Step(1.0f / 60);
    // Both pointers are kept across the scene loads on purpose: the test holds only if the first
    // controller's object is never rebuilt.
    AudioController* first = &Controller(world);
    auto* music = first->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(music->IsPlaying());

    world.LoadScene("Game");
    world.Step(1.0f / 60);
    world.LoadScene("Menu");  // builds a second controller, which removes itself
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(world.FindAllWithTag("AudioController").size(), 1u);
    // Comparing addresses shows that the survivor is the first controller; the count alone would
    // also pass if the second had replaced it.
    EXPECT_EQ(&Controller(world), first);
    EXPECT_TRUE(music->IsPlaying());
}

}  // namespace
}  // namespace fg
