#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/audio/Layer.h"
#include "platform/audio/PcmBuffer.h"

namespace fg {

// Floating-point mixing desk for one sound. A wrapping buffer is a loop: whatever runs past the
// end continues at the start, so tails ring across the loop point instead of being cut.
class MixBuffer {
  public:
    MixBuffer(int channels, std::size_t frames, bool wraps);

    // Adds a mono signal from `startFrame` on; `pan` runs from -1 (left) to 1 (right).
    void Add(std::span<const float> mono, std::size_t startFrame, float gain, float pan);
    // Adds the echo repeats of `source`, alternating left and right when stereo.
    void AddEcho(std::span<const float> source, const Echo& echo);
    std::vector<float> Mono() const;

    // Soft-clips at `drive` and scales to a `volume` peak; silence stays silence.
    PcmBuffer ToPcm(float drive, float volume) const;

  private:
    int channels_;
    std::size_t frames_;
    bool wraps_;
    std::vector<float> samples_;
};

}  // namespace fg
