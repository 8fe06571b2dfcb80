/*
 * Checks when an AudioSource counts as playing. The parameterised tests run against two outputs
 * that make no sound, where the source must measure its clip's length in game time, so stepping
 * the world is what ends it. Later tests wire a world with no output at all, with a device holding
 * its own bank, and with a device that really opens, where the voice decides instead of the clock.
 * A world gets its output through services().audio, set before Play is called.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Scripts/GameSounds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

// 0.5 s of tone.
SoundBank HalfSecondBank() {
    // The sound goes in the bank's first argument; the second, the songs, stays empty.
    return SoundBank({{"tone", SoundRecipe{.layers = {{.length = 0.5f}}}}}, {});
}

// Picks which soundless output the fixture hands to the world, so that each TEST_P below runs once
// for both.
enum class Wiring { SilentOutput, SilentDevice };

// With nothing to hear, a source still plays for its clip's length in game time.
class UnheardAudioSource : public testing::TestWithParam<Wiring> {
  protected:
    // Both casts are needed: the two branches would otherwise be pointers to unrelated types,
    // which the conditional operator cannot bring together. World_ is declared last, so it is
    // destroyed first, while the output it points to still exists.
    UnheardAudioSource() {
        world_.services().audio = GetParam() == Wiring::SilentDevice
                                      ? static_cast<SoundOutput*>(&device_)
                                      : static_cast<SoundOutput*>(&output_);
    }

    // The returned reference belongs to an object in world_, so it is good only as long as that
    // object lives.
    AudioSource& Source(std::string clip, bool loop = false) {
        return world_.CreateObject("speaker").AddComponent<AudioSource>(std::move(clip), 1, loop);
    }

    // Asked of a fresh bank, so the tests follow the coin's recipe if its length changes.
    double CoinSeconds() const { return *MakeGameSoundBank().Duration("coin"); }

    AudioDevice device_{MakeGameSoundBank(), AudioOutput::Silent};
    SilentSoundOutput output_{MakeGameSoundBank()};
    World world_;
};

TEST_P(UnheardAudioSource, PlaysForTheClipsLengthInGameTime) {
    AudioSource& source = Source("coin");
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Stops 0.05 s short of the end; the next step of 0.1 s lands 0.05 s past it. The margins keep
    // float rounding from deciding the result.
    world_.Step(static_cast<float>(CoinSeconds()) - 0.05f);
    EXPECT_TRUE(source.IsPlaying());
    world_.Step(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(UnheardAudioSource, StandsStillWhileGameTimeIsStopped) {
    AudioSource& source = Source("coin");
    source.Play();
    // With a scale of 0, a step longer than the whole clip adds no game time, so the clip cannot
    // run out.
    world_.time().timeScale = 0;
    world_.Step(static_cast<float>(CoinSeconds()) + 1);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_P(UnheardAudioSource, PlayRestartsAndStopEnds) {
    AudioSource& source = Source("coin");
    source.Play();
    world_.Step(static_cast<float>(CoinSeconds()) - 0.05f);
    // Without a restart the next 0.1 s would end the clip, since only 0.05 s was left. Restarted,
    // it has played just 0.1 s of its length.
    source.Play();
    world_.Step(0.1f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(UnheardAudioSource, LoopPlaysUntilStopped) {
    AudioSource& source = Source("coin", true);
    source.Play();
    // Three clip lengths in a single step: a loop must not end even when one step jumps over
    // several ends.
    world_.Step(static_cast<float>(CoinSeconds()) * 3);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(UnheardAudioSource, SwitchingOffStops) {
    AudioSource& source = Source("coin", true);
    source.Play();
    // Both ways of switching off are tried, the whole object and then the component alone. Play is
    // called again in between, so the second check starts from a playing source.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.gameObject().SetActive(true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(UnheardAudioSource, UnknownClipNeverPlaysAndIsReported) {
    AudioSource& source = Source("nope");
    // Captures from here on, so only what the two Play calls log is counted: two attempts, one
    // line.
    test::LogCapture log;
    source.Play();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("'nope'")) << log.Text();
}

TEST_P(UnheardAudioSource, VolumeIsKeptWithinRange) {
    AudioSource& source = Source("coin");
    source.SetVolume(1.5f);
    EXPECT_EQ(source.volume, 1);
    source.SetVolume(-1);
    EXPECT_EQ(source.volume, 0);
}

INSTANTIATE_TEST_SUITE_P(Wirings, UnheardAudioSource,
                         testing::Values(Wiring::SilentOutput, Wiring::SilentDevice),
                         [](const auto& info) {
                             return info.param == Wiring::SilentOutput ? "SilentOutput"
                                                                       : "SilentDevice";
                         });

// The engine knows no clips of its own: a world handed no sound output plays nothing.
TEST(AudioSource, WithoutASoundOutputNothingPlays) {
    World world;
    // Looping rules out a clip that merely ended: not playing here means that it never started.
    auto& source = world.CreateObject("speaker").AddComponent<AudioSource>("coin", 1, true);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, FollowsTheClipLengthsOfTheWiredDevice) {
    AudioDevice device(HalfSecondBank(), AudioOutput::Silent);
    World world;
    world.services().audio = &device;
    AudioSource& source = world.CreateObject("speaker").AddComponent<AudioSource>("tone");
    source.Play();
    // 0.45 s is inside the 0.5 s clip, and the next step brings the total to 0.55 s, past it.
    world.Step(0.45f);
    EXPECT_TRUE(source.IsPlaying());
    world.Step(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

// Heard through SDL's disk driver, a source follows its real voice rather than the game clock.
TEST(AudioSource, OnAnAudibleDeviceFollowsTheVoice) {
    const std::string output = std::filesystem::path(testing::TempDir()) / "floeguard-source.raw";
    // Both variables must be set before the device is constructed, because SDL reads them when it
    // opens the output.
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", output);
    AudioDevice device(SoundBank({{"blip", SoundRecipe{.layers = {{.length = 0.05f}}}}}, {}));
    if (!device.audible()) {
        GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    World world;
    world.services().audio = &device;
    AudioSource& source = world.CreateObject("speaker").AddComponent<AudioSource>("blip");
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Real time passes but the world is never stepped, so only the voice's end can finish this
    // loop before the deadline.
    while (source.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source.IsPlaying()) << "still playing although the voice has ended";
    // Game time still stands at zero, which proves that the clock did not end the source.
    EXPECT_EQ(world.time().time, 0);
    std::filesystem::remove(output);
}

}  // namespace
}  // namespace fg
