#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Sequencer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

SoundBank SmallBank() {
    return SoundBank(
        {{"blip", SoundRecipe{.layers = {{.length = 0.05f}}}},
         {"tone", SoundRecipe{.layers = {{.length = 0.5f}}}}},
        {{"tune",
          Song{.bpm = 120,
               .beats = 2,
               .tracks = {{.name = "a", .instrument = {.partials = {{}}}, .notes = "A4:2"}}}}});
}

TEST(SilentAudioDevice, AcceptsEveryCallAndPlaysNothing) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    for (AudioOutput output : {AudioOutput::Silent, AudioOutput::Speakers}) {
        // SDL's dummy driver stands for a machine without sound: speakers are silent too.
        AudioDevice device(SmallBank(), output);
        EXPECT_FALSE(device.audible());
        EXPECT_EQ(device.Play("tone", 1, false), kNoVoice);
        EXPECT_FALSE(device.IsPlaying(kNoVoice));
        device.Stop(kNoVoice);
        device.SetVolume(kNoVoice, 0.5f);
        device.SetSoundVolume(0.3f);
        device.SetMusicVolume(0.3f);
        device.Preload();
        EXPECT_DOUBLE_EQ(*device.ClipDuration("tone"), *SmallBank().Duration("tone"));

        device.PlayMusic("tune");
        EXPECT_EQ(device.music(), "tune");
        device.StopMusic();
        EXPECT_EQ(device.music(), "");
    }
}

TEST(SilentAudioDevice, ReportsAnUnknownClipOnce) {
    AudioDevice device(SmallBank(), AudioOutput::Silent);
    device.PlayMusic("tune");
    test::LogCapture log;
    EXPECT_FALSE(device.ClipDuration("nope"));
    EXPECT_FALSE(device.ClipDuration("nope"));
    EXPECT_EQ(device.Play("nope", 1, false), kNoVoice);
    device.PlayMusic("nope");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"audio: no clip named 'nope'"});
    EXPECT_EQ(device.music(), "tune");
}

// ALSA's library prints its own errors straight to stderr while SDL looks for a device; a
// player without one must see only our line. Our line is taken from the log, so stderr is
// captured at the file descriptor, where the library writes, and must stay empty.
TEST(SpeakersWithoutADevice, SayTheyPlaySilentlyInOneLine) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const ScopedEnv card("AUDIODEV", "hw:97");  // no machine has a 98th card
    test::LogCapture log;
    testing::internal::CaptureStderr();
    std::optional<AudioDevice> device;
    device.emplace(SmallBank(), AudioOutput::Speakers);
    const std::string stray = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(device->audible());
    ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
    const std::string said = log.Messages().front();
    EXPECT_TRUE(said.starts_with("audio: no sound output (")) << said;
    EXPECT_TRUE(said.ends_with("); playing silently")) << said;
    EXPECT_EQ(stray, "");
}

// Quietening the probe must not cost the sound where ALSA has a device: its null device takes
// the stream like a card would.
TEST(SpeakersWithAnAlsaDevice, OpenItAndSayNothing) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const ScopedEnv card("AUDIODEV", "null");
    test::LogCapture log;
    testing::internal::CaptureStderr();
    AudioDevice device(SmallBank(), AudioOutput::Speakers);
    const std::string stray = testing::internal::GetCapturedStderr();
    if (!device.audible() && log.Contains("not available")) {
        GTEST_SKIP() << "this SDL has no ALSA driver: " << log.Text();
    }
    EXPECT_TRUE(device.audible()) << log.Text();
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
    EXPECT_EQ(stray, "");
    EXPECT_NE(device.Play("tone", 1, false), kNoVoice);
}

// SDL's disk driver is a real output that writes to a file at playback speed, so the mixer
// path runs without a sound card.
class DiskAudioDevice : public testing::Test {
  protected:
    void SetUp() override {
        if (!device_.audible()) {
            GTEST_SKIP() << "SDL's disk audio driver is not available";
        }
    }
    void TearDown() override { std::filesystem::remove(output_); }

    // Waits in real time, since the mixer plays in real time.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The driver's file so far, as the mixer's float samples.
    std::vector<float> OutputSamples() const {
        std::ifstream file(output_, std::ios::binary);
        std::vector<float> samples;
        float sample = 0;
        while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
            samples.push_back(sample);
        }
        return samples;
    }

    // What the driver has written to its file so far.
    std::uintmax_t OutputBytes() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(output_, error);
        return error ? 0 : size;
    }

    std::string output_ =
        std::filesystem::path(testing::TempDir()) /
        (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".raw");
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file_{"SDL_DISKAUDIOFILE", output_};
    AudioDevice device_{SmallBank()};
};

TEST_F(DiskAudioDevice, PlaysStopsAndEndsVoices) {
    const VoiceId tone = device_.Play("tone", 0.5f, false);
    ASSERT_NE(tone, kNoVoice);
    EXPECT_TRUE(device_.IsPlaying(tone));
    device_.Stop(tone);
    EXPECT_FALSE(device_.IsPlaying(tone));

    const VoiceId blip = device_.Play("blip", 1, false);
    EXPECT_NE(blip, tone);
    EXPECT_TRUE(WaitUntil([&] { return !device_.IsPlaying(blip); }));
}

// Decided by how much the driver has written, not by how long the test slept.
TEST_F(DiskAudioDevice, LoopedVoicePlaysOnPastItsLength) {
    const VoiceId looped = device_.Play("blip", 1, true);
    const VoiceId once = device_.Play("blip", 1, false);
    const std::uintmax_t start = OutputBytes();
    // 16-bit stereo; three lengths of the clip leave room for a buffer mixed before Play.
    const auto clipBytes =
        static_cast<std::uintmax_t>(SecondsToFrames(*device_.ClipDuration("blip"))) * 4;
    ASSERT_TRUE(WaitUntil([&] { return OutputBytes() >= start + 3 * clipBytes; }));
    EXPECT_FALSE(device_.IsPlaying(once));
    EXPECT_TRUE(device_.IsPlaying(looped));
}

// Channels are reused; an old id must not reach the sound that took its channel over.
TEST_F(DiskAudioDevice, StaleVoiceCannotStopALaterSound) {
    const VoiceId first = device_.Play("blip", 1, false);
    ASSERT_TRUE(WaitUntil([&] { return !device_.IsPlaying(first); }));
    const VoiceId second = device_.Play("tone", 1, false);
    device_.Stop(first);
    EXPECT_TRUE(device_.IsPlaying(second));
}

// Every channel playing the loudest clip at once: the master stays under full scale.
TEST_F(DiskAudioDevice, OverlappingSoundsNeverReachFullScale) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_F32SYS);  // the disk driver takes the mixer's own format
    std::vector<VoiceId> voices;
    for (VoiceId v = device_.Play("tone", 1, false); v != kNoVoice;
         v = device_.Play("tone", 1, false)) {
        voices.push_back(v);
    }
    ASSERT_GT(voices.size(), 4u);
    ASSERT_TRUE(WaitUntil([&] {
        return std::none_of(voices.begin(), voices.end(),
                            [&](VoiceId v) { return device_.IsPlaying(v); });
    }));
    // The driver writes a buffer after mixing it: one more written puts the last sound on disk.
    const std::uintmax_t ended = OutputBytes();
    ASSERT_TRUE(WaitUntil([&] { return OutputBytes() > ended; }));
    float peak = 0;
    for (float s : OutputSamples()) {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.5f);  // the sounds did play, loud
    EXPECT_LT(peak, 0.9f);
}

TEST_F(DiskAudioDevice, UnknownClipAndMusicSwitching) {
    test::LogCapture log;
    EXPECT_EQ(device_.Play("nope", 1, false), kNoVoice);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"audio: no clip named 'nope'"});

    device_.PlayMusic("tune");
    device_.PlayMusic("tune");
    EXPECT_EQ(device_.music(), "tune");
    device_.PlayMusic("tone");
    EXPECT_EQ(device_.music(), "tone");
    device_.StopMusic();
    EXPECT_EQ(device_.music(), "");
}

// The song is synthesised while it plays: its channel is silent until the worker is ready, then
// the song comes from its very first frame, each sample as the whole-loop render has it.
TEST_F(DiskAudioDevice, SongStartsFromItsBeginningOnceSynthesised) {
    const VoiceId song = device_.Play("tune", 1, true);
    ASSERT_NE(song, kNoVoice);
    EXPECT_TRUE(device_.IsPlaying(song));
    const PcmBuffer whole = *SmallBank().Render("tune");
    const auto heard = [](auto sample) { return sample != 0; };
    const auto first = static_cast<std::size_t>(std::ranges::find_if(whole.samples, heard) -
                                                whole.samples.begin());
    std::vector<float> out;
    std::size_t start = 0;
    ASSERT_TRUE(WaitUntil([&] {
        out = OutputSamples();
        start = static_cast<std::size_t>(std::ranges::find_if(out, heard) - out.begin());
        return out.size() >= start + whole.samples.size() + whole.samples.size() / 2;
    }));
    ASSERT_GE(start, first);
    start -= first;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + start < out.size(); ++i) {
        const float expected =
            static_cast<float>(whole.samples[i % whole.samples.size()]) / 32768.0f;
        differing += out[start + i] != expected;
    }
    EXPECT_EQ(differing, 0u) << "of " << out.size() - start << " samples from " << start;
    EXPECT_TRUE(device_.IsPlaying(song));
}

TEST_F(DiskAudioDevice, SongPlayedOnceEndsAndFreesItsChannel) {
    const VoiceId once = device_.Play("tune", 1, false);
    ASSERT_NE(once, kNoVoice);
    EXPECT_TRUE(device_.IsPlaying(once));
    EXPECT_TRUE(WaitUntil([&] { return !device_.IsPlaying(once); }));
    int playing = 0;
    while (device_.Play("blip", 1, true) != kNoVoice) {
        ++playing;
    }
    EXPECT_EQ(playing, 30);  // every channel but the two kept for music
}

// A window's output opens on a worker thread while the start goes on. A song asked for meanwhile
// counts as playing and starts, under the same voice, once the output is taken over; one stopped
// meanwhile never takes a channel; an effect meanwhile is not heard.
TEST(BackgroundAudioDevice, SongsAskedForWhileOpeningStartOnceOpen) {
    const std::string output = std::filesystem::path(testing::TempDir()) / "background.raw";
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", output);
    AudioDevice device(SmallBank(), AudioOutput::Background);
    EXPECT_FALSE(device.audible());
    const VoiceId song = device.Play("tune", 1, true);
    const VoiceId stopped = device.Play("tune", 1, true);
    ASSERT_NE(song, kNoVoice);
    EXPECT_NE(stopped, song);
    EXPECT_TRUE(device.IsPlaying(song));
    device.Stop(stopped);
    EXPECT_FALSE(device.IsPlaying(stopped));
    device.SetVolume(song, 0.5f);
    EXPECT_EQ(device.Play("blip", 1, false), kNoVoice);
    {
        test::LogCapture log;
        EXPECT_EQ(device.Play("nope", 1, true), kNoVoice);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"audio: no clip named 'nope'"});
    }
    device.PlayMusic("tune");
    EXPECT_FALSE(device.AdoptOpenedOutput());  // not asked to open yet

    device.OpenInBackground();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool adopted = false;
    while (!(adopted = device.AdoptOpenedOutput()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!device.audible()) {
        GTEST_SKIP() << "SDL's disk audio driver is not available";
    }
    EXPECT_TRUE(adopted);
    EXPECT_FALSE(device.AdoptOpenedOutput());  // once only
    EXPECT_TRUE(device.IsPlaying(song));
    EXPECT_FALSE(device.IsPlaying(stopped));
    EXPECT_EQ(device.music(), "tune");
    int blips = 0;
    while (device.Play("blip", 1, true) != kNoVoice) {
        ++blips;
    }
    EXPECT_EQ(blips, 29);  // the waiting song took one effect channel, the stopped one none
    device.Stop(song);
    EXPECT_FALSE(device.IsPlaying(song));
    std::filesystem::remove(output);
}

// A song that takes minutes to synthesise: neither starting it nor quitting waits for that.
TEST(SongOnAWorkerThread, NeitherStartNorQuitWaitsForIt) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/null");
    Track chords{.name = "chords",
                 .instrument = {.partials = {{}, {.ratio = 2}, {.ratio = 3}}},
                 .notes = "C4+E4+G4+B4:4 A3+C4+E4+G4:4"};
    const auto started = std::chrono::steady_clock::now();
    {
        AudioDevice device(SoundBank(
            {}, {{"long", Song{.bpm = 60, .beats = 36000, .tracks = {chords, chords, chords}}}}));
        if (!device.audible()) {
            GTEST_SKIP() << "SDL's disk audio driver is not available";
        }
        device.PlayMusic("long");
        EXPECT_EQ(device.music(), "long");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace
}  // namespace fg
