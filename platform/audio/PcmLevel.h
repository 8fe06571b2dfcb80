#pragma once

#include <array>
#include <cstdint>

namespace fg {

// Equal-power pan: a centred voice is as loud as one panned hard to a side. `pan` runs from -1
// (left) to 1 (right); a mono mix takes the gain unchanged.
std::array<float, 2> PanGains(int channels, float gain, float pan);

// Turns a mix into 16-bit samples: soft-clipped at `drive` of the mix's peak and scaled so the
// peak lands at `volume` of full scale. Silence (peak 0) stays silence.
class PcmLevel {
  public:
    PcmLevel(float peak, float drive, float volume);
    std::int16_t operator()(float sample) const;

  private:
    float toDrive_ = 0;
    float toVolume_ = 0;
};

}  // namespace fg
