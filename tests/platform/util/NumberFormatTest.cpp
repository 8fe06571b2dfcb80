/*
 * Pins how floats become integers and how numbers become text, mostly at the values where common
 * methods disagree: exact halves, negative zero, limits of int and values that are not finite.
 * Each function is called directly with fixed inputs, and no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/util/Format.h"
#include "platform/util/Numeric.h"

namespace fg {
namespace {

TEST(RoundToInt, HalvesGoToEvenOnTheFloatValue) {
    struct Case {
        float value;
        int expected;
    };
    // 0.49999997 is the largest float below one half; adding 0.5 and rounding down would give 1,
    // because the float sum rounds up to 1. Values outside the range of int stop at its limits and
    // NaN gives 0, where a bare cast would be undefined.
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.49999997f, 0},
        {1.5f, 2},
        {1e10f, std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min()},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    }
    // Drops the fraction towards zero; rounding down would give -3.
    EXPECT_EQ(Truncate(-2.7f), -2);
    EXPECT_EQ(Truncate(2.7f), 2);
}

TEST(FormatF, ExactHalvesRoundAwayFromZeroOthersByTheirTrueValue) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {12.25f, 1, "12.3"},  // exactly halfway: printf would give 12.2
        {-12.25f, 1, "-12.3"},
        {1.005f, 2, "1.00"},  // really 1.00499999...
        {0.125f, 2, "0.13"},
        {9.96f, 1, "10.0"},  // carry into a new digit
        {-0.04f, 1, "0.0"},  // no minus sign on zero
        {3.0f, 2, "3.00"},
        {7.5f, 0, "8"},
        {std::numeric_limits<float>::infinity(), 1, "Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatF(c.value, c.decimals), c.expected) << c.value;
    }
}

TEST(FormatD, PadsAfterTheSign) {
    // The width counts digits and not the sign, so -5 at width 2 takes three characters.
    EXPECT_EQ(FormatD(5, 2), "05");
    EXPECT_EQ(FormatD(-5, 2), "-05");
    EXPECT_EQ(FormatD(123, 2), "123");
    EXPECT_EQ(FormatD(42, 5), "00042");
    // The magnitude of the smallest int does not fit in an int, so negating it before formatting
    // would overflow.
    EXPECT_EQ(FormatD(std::numeric_limits<int>::min(), 2), "-2147483648");
}

TEST(FormatGeneral, ShortestTextThatReadsBack) {
    EXPECT_EQ(FormatGeneral(9999.0f), "9999");
    EXPECT_EQ(FormatGeneral(-20000.0f), "-20000");
    EXPECT_EQ(FormatGeneral(9999.5f), "9999.5");
    EXPECT_EQ(FormatGeneral(0.1f), "0.1");
    EXPECT_EQ(FormatGeneral(-0.0f), "0");
    EXPECT_EQ(FormatGeneral(16777216.0f), "16777216");
}

}  // namespace
}  // namespace fg
