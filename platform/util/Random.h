#pragma once

#include <cstdint>

namespace fg {

// Seedable random source: PCG32 (XSH RR), implemented here so that a seed gives the same
// sequence on every compiler and standard library. Pass instances to whoever needs randomness.
class Random {
  public:
    explicit Random(std::uint64_t seed) { Seed(seed); }

    // Restarts the sequence; the same seed always replays the same draws.
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();

    // The whole generator, to carry it elsewhere and go on from there.
    std::uint64_t state() const { return state_; }
    void Restore(std::uint64_t state) { state_ = state; }

    // a <= n < b, every value equally likely. Returns a, drawing nothing, when b <= a.
    int Range(int a, int b);

    // Between a and b with both ends reachable (a > b is allowed). One draw.
    float Range(float a, float b);

    // Uniform in [0, 1], both ends included. One draw.
    float Value();

    // Maps the low 24 bits of `bits` onto [0, 1]: 0 -> 0 and 0xFFFFFF -> 1 exactly.
    static float UnitFromBits(std::uint32_t bits);

  private:
    std::uint64_t state_ = 0;
};

}  // namespace fg
