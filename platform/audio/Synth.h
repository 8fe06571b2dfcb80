#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/SoundRecipe.h"

namespace fg {

// Frames one layer occupies, from its own start.
std::size_t LayerFrames(const Layer& layer);

// Adds one layer into `out` (sized to LayerFrames); `seed` drives its noise.
void RenderLayer(const Layer& layer, std::uint32_t seed, std::span<float> out);

// Frames of the finished sound, echo tail included.
std::size_t SoundFrames(const SoundRecipe& recipe);

// Mono PCM of a recipe; the same recipe always yields the same samples.
PcmBuffer RenderSound(const SoundRecipe& recipe);

}  // namespace fg
