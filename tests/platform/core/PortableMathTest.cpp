/*
 * Holds the portable maths functions to the C library's results and checks that the build itself
 * rounds as expected. Ordinary values are compared by counting the floats between result and
 * reference, with one step allowed. Special values need more than that: zeros and infinities are
 * compared bit by bit, and NaN is only tested for being NaN. The last test calls no portable
 * function and probes the compiler's and processor's arithmetic.
 */
#include "platform/core/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fg {
namespace {

// Floats in order as integers, so that neighbours differ by one.
std::int64_t Ordinal(float f) {
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // A float's sign is a separate bit, so negative numbers are their magnitude bits negated. Both
    // zeros map to 0 and the smallest negative float to -1, which keeps the count unbroken across
    // zero.
    return bits < 0 ? -static_cast<std::int64_t>(bits & 0x7fffffff) : bits;
}

// Zeros of either sign are 0 apart, and infinity is one step past the largest float, so this
// cannot tell those pairs apart strictly.
std::int64_t UlpsApart(float a, float b) {
    const std::int64_t d = Ordinal(a) - Ordinal(b);
    return d < 0 ? -d : d;
}

// Unlike ==, this tells -0 from +0.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The double-precision library result rounded to float is the reference: within one float
// ulp of the true value, as the portable functions must be.
TEST(PortableMath, SineAndCosineWithinOneUlpOverTheGameRange) {
    // Covers -1000 to 1000 in steps of 0.0025. Counting in integers keeps rounding errors from
    // piling up along the way.
    for (int k = -400'000; k <= 400'000; ++k) {
        const float x = static_cast<float>(k) * 0.0025f;
        ASSERT_LE(UlpsApart(portable::Sin(x), static_cast<float>(std::sin(double{x}))), 1) << x;
        ASSERT_LE(UlpsApart(portable::Cos(x), static_cast<float>(std::cos(double{x}))), 1) << x;
    }
    for (float x : {1e-20f, 3e-4f, 0.7853981f, 1.5707964f, 3.1415927f, 1e5f, 1e7f, 2.6e8f}) {
        EXPECT_LE(UlpsApart(portable::Sin(x), static_cast<float>(std::sin(double{x}))), 1) << x;
        // Takes the cosine of -x against that of x, so evenness is checked as well.
        EXPECT_LE(UlpsApart(portable::Cos(-x), static_cast<float>(std::cos(double{x}))), 1) << x;
    }
}

TEST(PortableMath, Atan2WithinOneUlpInEveryQuadrant) {
    // Pairing each value with each other gives extreme ratios too: 3e38 over 1e-30 is beyond what
    // a float can hold, and the reverse is too small for one.
    const float values[] = {1e-30f,  1e-6f,   0.01f, 0.3f,  0.4375f, 0.6875f, 1,
                            1.1875f, 2.4375f, 3,     57.3f, 1e6f,    3e38f};
    for (float y : values) {
        for (float x : values) {
            for (float sy : {1.0f, -1.0f}) {
                for (float sx : {1.0f, -1.0f}) {
                    const float expected =
                        static_cast<float>(std::atan2(double{sy * y}, double{sx * x}));
                    EXPECT_LE(UlpsApart(portable::Atan2(sy * y, sx * x), expected), 1)
                        << sy * y << ", " << sx * x;
                }
            }
        }
    }
    // Goes once round a circle of radius 7 in steps of a tenth of a degree.
    for (int k = 0; k < 3600; ++k) {
        const double a = k * 0.1 * 3.141592653589793 / 180;
        const float y = static_cast<float>(std::sin(a) * 7);
        const float x = static_cast<float>(std::cos(a) * 7);
        ASSERT_LE(UlpsApart(portable::Atan2(y, x), static_cast<float>(std::atan2(y, x))), 1)
            << y << ", " << x;
    }
}

TEST(PortableMath, ZerosInfinitiesAndNanFollowTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float y, x;
    };
    const Case cases[] = {{0.0f, 0.0f},  {0.0f, -0.0f}, {-0.0f, 0.0f}, {-0.0f, -0.0f},
                          {0.0f, -1.0f}, {-0.0f, 5.0f}, {1.0f, 0.0f},  {-1.0f, -0.0f},
                          {inf, inf},    {inf, -inf},   {-inf, 2.0f},  {3.0f, -inf},
                          {-3.0f, inf}};
    for (const Case& c : cases) {
        // The sign of a zero picks the result: (0, -0) gives pi, while (0, 0) gives 0.
        EXPECT_TRUE(SameBits(portable::Atan2(c.y, c.x), std::atan2(c.y, c.x)))
            << c.y << ", " << c.x;
    }
    EXPECT_TRUE(std::isnan(portable::Atan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(portable::Atan2(1.0f, nan)));
    EXPECT_TRUE(SameBits(portable::Sin(-0.0f), -0.0f));
    EXPECT_EQ(portable::Cos(-0.0f), 1.0f);
    for (float x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(portable::Sin(x))) << x;
        EXPECT_TRUE(std::isnan(portable::Cos(x))) << x;
    }
}

TEST(PortableMath, WholePowersRoundOnce) {
    struct Case {
        float base;
        int exponent;
    };
    // Includes exponents of zero, negative ones, and negative bases with odd and even exponents.
    // 10^38 still fits in a float; 10^39 does not and becomes infinity in the reference too.
    const Case cases[] = {{1.1f, 0},   {1.1f, 1},       {1.1f, 2},  {1.1f, 37}, {1.25f, 12},
                          {0.9f, 50},  {2.0f, -3},      {-1.5f, 3}, {-1.5f, 4}, {10.0f, 38},
                          {10.0f, 39}, {1.0001f, 1000}, {0.0f, 0},  {0.0f, 3}};
    for (const Case& c : cases) {
        const float expected = static_cast<float>(std::pow(double{c.base}, c.exponent));
        EXPECT_LE(UlpsApart(portable::Pow(c.base, c.exponent), expected), 1)
            << c.base << "^" << c.exponent;
    }
    EXPECT_EQ(portable::Pow(2.0f, 10), 1024.0f);
    EXPECT_TRUE(std::isinf(portable::Pow(10.0f, 39)));
}

// A build that contracts a * b + c or links -ffast-math's start-up code (flush to zero) plays
// other bits than every other build.
TEST(PortableMath, ArithmeticIsSeparatelyRoundedAndKeepsSubnormals) {
    // Volatile keeps the compiler from working the sums out in advance. The square of 1 + 2^-12 is
    // 1 + 2^-11 + 2^-24; rounded to float, the last term is lost and adding c gives exactly 0. A
    // fused operation would keep 2^-24.
    volatile float a = 1 + 0x1p-12f;
    volatile float c = -(1 + 0x1p-11f);
    const float x = a;
    EXPECT_EQ(x * x + c, 0.0f) << "a * b + c was fused";
    // The smallest normal float, so half of it can only be held as a subnormal.
    volatile float tiny = std::numeric_limits<float>::min();
    EXPECT_GT(tiny / 2, 0.0f) << "subnormals are flushed to zero";
}

}  // namespace
}  // namespace fg
