#pragma once

#include <cstdint>

namespace fg {

// Xorshift generator owned by one oscillator, so a recipe's noise is the same on every render.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

  private:
    std::uint32_t state_;
};

}  // namespace fg
