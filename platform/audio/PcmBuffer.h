#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace fg {

// Signed 16-bit samples at kSampleRate; stereo samples are interleaved left, right.
struct PcmBuffer {
    int channels = 1;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double Duration() const { return static_cast<double>(Frames()) / kSampleRate; }
};

}  // namespace fg
