/*
 * These tests render small recipes with RenderSound and check properties of the samples rather
 * than fixed values: repeatability, length, silence before a layer starts, peak level and
 * centring. SoundFrames predicts a recipe's length, and the render has to match it. Recipes set
 * only the fields a test is about and rely on defaults for the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/audio/Synth.h"

namespace fg {
namespace {

SoundRecipe NoiseBurst(std::uint32_t seed) {
    return {.layers = {{.wave = Waveform::Noise,
                        .pitch = {44100},
                        .length = 0.1f,
                        .envelope = {.attack = 0.01f, .release = 0.05f}}},
            .seed = seed};
}

TEST(Synth, SameRecipeAndSeedGiveTheSameSamples) {
    const PcmBuffer first = RenderSound(NoiseBurst(7));
    EXPECT_EQ(RenderSound(NoiseBurst(7)).samples, first.samples);
    // Only the seed differs between the recipes, so it must be what drives the noise.
    EXPECT_NE(RenderSound(NoiseBurst(8)).samples, first.samples);
}

TEST(Synth, LengthCoversTheLatestLayerAndTheEchoTail) {
    SoundRecipe recipe{.layers = {{.length = 0.1f}, {.start = 0.2f, .length = 0.1f}}};
    // The second layer ends last, at 0.2 + 0.1 = 0.3 s. The layers' lengths are not simply added
    // up.
    EXPECT_EQ(SoundFrames(recipe), SecondsToFrames(0.3));
    recipe.echo = {.delay = 0.05f, .feedback = 0.5f, .repeats = 2};
    // Two repeats of 0.05 s add 0.1 s. The delay is converted to frames before multiplying, so
    // each repeat falls on a whole frame.
    EXPECT_EQ(SoundFrames(recipe), SecondsToFrames(0.3) + 2 * SecondsToFrames(0.05));
    EXPECT_EQ(RenderSound(recipe).Frames(), SoundFrames(recipe));
}

TEST(Synth, LayerStaysSilentUntilItsStart) {
    const PcmBuffer pcm = RenderSound({.layers = {{.start = 0.1f, .length = 0.1f}}});
    const auto silentFrames = static_cast<std::ptrdiff_t>(SecondsToFrames(0.1));
    // Exactly zero is required, so the layer must not leak even one frame early.
    EXPECT_TRUE(std::all_of(pcm.samples.begin(), pcm.samples.begin() + silentFrames,
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::any_of(pcm.samples.begin() + silentFrames, pcm.samples.end(),
                            [](std::int16_t s) { return s != 0; }));
}

TEST(Synth, PeakIsScaledToTheRecipeVolume) {
    const PcmBuffer pcm = RenderSound({.layers = {{.length = 0.2f}}, .volume = 0.5f});
    const auto [low, high] = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
    // The negative side counts too, since the loudest sample may be a trough. Half of full scale
    // is 16383.5, and the tolerance of 2 allows for rounding.
    EXPECT_NEAR(std::max(-*low, static_cast<int>(*high)), 0.5 * 32767, 2);
}

// Narrow pulses are lopsided; without centring they push the speaker off its rest position.
TEST(Synth, EveryWaveIsCentredOnZero) {
    struct WaveCase {
        Waveform wave;
        float duty;
        float hz = 220;  // a whole number of cycles in the second, so any offset is the wave's
    };
    // The narrow pulses are the hard cases: at duty 0.1 a plain pulse between 1 and -1 would
    // average 0.1 - 0.9 = -0.8.
    const WaveCase cases[] = {{Waveform::Sine, 0.5f},        {Waveform::Square, 0.5f},
                              {Waveform::Square, 0.1f},      {Waveform::Square, 0.25f},
                              {Waveform::Triangle, 0.5f},    {Waveform::Saw, 0.5f},
                              {Waveform::Noise, 0.5f, 44100}};
    for (const WaveCase& c : cases) {
        const PcmBuffer pcm = RenderSound(
            {.layers = {{.wave = c.wave, .pitch = {c.hz}, .length = 1, .duty = c.duty}}});
        const double mean =
            std::accumulate(pcm.samples.begin(), pcm.samples.end(), 0.0) / pcm.samples.size();
        // One percent of full scale, about 328, leaves room for the random drift of noise.
        EXPECT_LT(std::abs(mean), 0.01 * 32767)
            << "wave " << static_cast<int>(c.wave) << " duty " << c.duty;
    }
}

}  // namespace
}  // namespace fg
