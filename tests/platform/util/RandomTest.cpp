/*
 * Checks the generator's replay from a seed and the bounds of its integer and float ranges. Seeds
 * are fixed, so even the statistical check gives the same result on each run.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/util/Random.h"

namespace fg {
namespace {

TEST(Random, SameSeedReplaysAndReseedRestarts) {
    Random a(42);
    Random b(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i) {
        first.push_back(a.NextU32());
        EXPECT_EQ(first.back(), b.NextU32());
    }
    // Sixteen numbers have been drawn by now, so the replay shows that Seed resets the whole
    // state.
    a.Seed(42);
    for (std::uint32_t v : first) {
        EXPECT_EQ(a.NextU32(), v);
    }
    EXPECT_NE(Random(43).NextU32(), first.front());
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndReachesEveryValue) {
    Random r(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        int n = r.Range(3, 8);
        // Fatal, because n - 3 indexes the array of five on the next step.
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 8);
        ++seen[static_cast<std::size_t>(n - 3)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 800);  // about 1000 each
    }
    // An empty or reversed integer range gives back its first argument.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // The low 24 bits are divided by their largest value, 0xFFFFFF, so that all ones gives exactly
    // 1 and the upper end can be reached.
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFu), 1.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFF000000u), 0.0f);  // only the low 24 bits count
    Random r(9);
    for (int i = 0; i < 1000; ++i) {
        float f = r.Range(2.0f, -1.0f);  // reversed bounds are allowed
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
}

}  // namespace
}  // namespace fg
