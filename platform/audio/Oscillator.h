#pragma once

#include <cstdint>

#include "platform/audio/NoiseSource.h"

namespace fg {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Tone source with its own phase. Square and saw are smoothed at their jumps (polyBLEP) so high
// notes do not alias into hiss. Noise draws a fresh random value once per cycle: its pitch sets
// the grain, and kSampleRate or above gives white noise.
class Oscillator {
  public:
    Oscillator(Waveform wave, float duty, std::uint32_t seed);

    float Next(double hz);

  private:
    Waveform wave_;
    double duty_;
    double phase_ = 0;
    NoiseSource noise_;
    float held_;
};

}  // namespace fg
