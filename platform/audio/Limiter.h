#pragma once

#include <cstddef>
#include <span>

namespace fg {

// The master's last stage: keeps the mixed stream at or under `ceiling` however many sounds
// overlap. The gain falls at once to what the loudest sample of a frame needs and then recovers
// over `releaseSeconds`, so a loud overlap is turned down as a whole instead of having its peaks
// flattened one by one, which is what crackles. Below the ceiling the stream passes unchanged.
class Limiter {
  public:
    Limiter(float ceiling, float releaseSeconds, int sampleRate, int channels);

    // Limits interleaved frames in place.
    void Process(std::span<float> samples);
    float gain() const { return gain_; }

  private:
    float ceiling_;
    float recovery_;  // share of the way back to full gain covered per frame
    std::size_t channels_;
    float gain_ = 1;
};

}  // namespace fg
