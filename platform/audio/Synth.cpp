/*
 * Turns a recipe into mono samples. SoundFrames first sizes the mix; each layer is then rendered
 * alone into a scratch buffer and added at its start frame, the echo is laid over the finished
 * mix, and drive and volume are applied last. Oscillator and filters are created afresh for each
 * layer, so no state passes from one to the next.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/MixBuffer.h"
#include "platform/audio/OnePoleFilter.h"
#include "platform/audio/Oscillator.h"

namespace fg {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Gives layers of one recipe separate, repeatable noise seeds; unsigned overflow simply wraps.
std::uint32_t LayerSeed(std::uint32_t seed, std::size_t index) {
    return seed * 0x9E3779B1u + static_cast<std::uint32_t>(index) * 0x85EBCA77u + 1;
}

}  // namespace

std::size_t LayerFrames(const Layer& layer) {
    return SecondsToFrames(layer.length);
}

void RenderLayer(const Layer& layer, std::uint32_t seed, std::span<float> out) {
    Oscillator oscillator(layer.wave, layer.duty, seed);
    OnePoleFilter lowPass(FilterKind::LowPass);
    OnePoleFilter highPass(FilterKind::HighPass);
    const float length = layer.length;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float hz = layer.pitch.At(t, length);
        if (layer.vibrato.Enabled()) {
            // Depth is in semitones: at the sine's peak, a depth of 12 gives exp2(1) and doubles
            // the pitch.
            hz *= std::exp2(layer.vibrato.depth / 12 * std::sin(kTwoPi * layer.vibrato.hz * t));
        }
        float sample = oscillator.Next(hz);
        if (layer.lowPass.Enabled()) {
            sample = lowPass.Process(sample, layer.lowPass.At(t, length));
        }
        if (layer.highPass.Enabled()) {
            sample = highPass.Process(sample, layer.highPass.At(t, length));
        }
        float amplitude = layer.envelope.Level(t, length) * layer.gain;
        if (layer.tremolo.Enabled()) {
            // Swing starts at 0 and peaks at 1, so a depth of 0.4 moves the gain between 1 and 0.6
            // without ever boosting it.
            const float swing = 0.5f * (1 - std::cos(kTwoPi * layer.tremolo.hz * t));
            amplitude *= 1 - std::clamp(layer.tremolo.depth, 0.0f, 1.0f) * swing;
        }
        out[i] += sample * amplitude;
    }
}

std::size_t SoundFrames(const SoundRecipe& recipe) {
    std::size_t frames = 0;
    for (const Layer& layer : recipe.layers) {
        // Layers may overlap, so the furthest end counts, not the sum: 100 frames from 0 and 80
        // from 50 give 130.
        frames = std::max(frames, SecondsToFrames(layer.start) + LayerFrames(layer));
    }
    if (recipe.echo.repeats > 0) {
        frames += SecondsToFrames(recipe.echo.delay) * recipe.echo.repeats;
    }
    return frames;
}

PcmBuffer RenderSound(const SoundRecipe& recipe) {
    MixBuffer mix(1, SoundFrames(recipe), false);
    std::vector<float> layerSamples;
    for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
        const Layer& layer = recipe.layers[i];
        // RenderLayer adds to what is there, so the reused buffer must be zeroed for each layer.
        layerSamples.assign(LayerFrames(layer), 0.0f);
        RenderLayer(layer, LayerSeed(recipe.seed, i), layerSamples);
        mix.Add(layerSamples, SecondsToFrames(layer.start), 1, 0);
    }
    if (recipe.echo.repeats > 0) {
        mix.AddEcho(mix.Mono(), recipe.echo);
    }
    return mix.ToPcm(recipe.drive, recipe.volume);
}

}  // namespace fg
