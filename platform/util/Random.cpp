#include "platform/util/Random.h"

#include <algorithm>

namespace fg {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Stream 54 of the reference implementation, whose published output for seed 42 the tests pin.
constexpr std::uint64_t kIncrement = (54ULL << 1) | 1;
constexpr std::uint32_t kUnitBits = 0xFFFFFF;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rotation) | (xorshifted << ((0u - rotation) & 31));
}

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Drawing below `threshold` would favour the low values (2^32 is rarely a multiple of span),
    // so those draws are rejected.
    std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = NextU32();
    while (draw < threshold) {
        draw = NextU32();
    }
    return static_cast<int>(a + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float a, float b) {
    float u = Value();
    // The ends are returned as given: a + (b - a) * 1 can miss b by rounding.
    if (u == 0.0f) {
        return a;
    }
    if (u == 1.0f) {
        return b;
    }
    float x = a + (b - a) * u;
    return std::clamp(x, std::min(a, b), std::max(a, b));
}

float Random::Value() {
    return UnitFromBits(NextU32() >> 8);
}

float Random::UnitFromBits(std::uint32_t bits) {
    return static_cast<float>(bits & kUnitBits) / static_cast<float>(kUnitBits);
}

}  // namespace fg
