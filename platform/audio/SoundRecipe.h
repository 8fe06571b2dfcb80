#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Layer.h"

namespace fg {

// A one-shot sound: layers mixed together, then echoed, saturated and scaled to `volume` peak.
struct SoundRecipe {
    std::vector<Layer> layers;
    Echo echo{};
    // Peak fed into the soft clipper: up to 0.5 passes clean, more squashes the loudest parts.
    float drive = 0.5f;
    float volume = 0.7f;  // peak of the finished sound, 0..1 of full scale
    std::uint32_t seed = 1;
};

}  // namespace fg
