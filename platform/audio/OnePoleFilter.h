#pragma once

namespace fg {

enum class FilterKind { LowPass, HighPass };

// Gentle 6 dB/octave filter; its cutoff may change every sample for sweeps.
class OnePoleFilter {
  public:
    explicit OnePoleFilter(FilterKind kind) : kind_(kind) {}

    float Process(float x, float cutoffHz);

  private:
    FilterKind kind_;
    float state_ = 0;
    float cutoffHz_ = -1;
    float coefficient_ = 0;
};

}  // namespace fg
