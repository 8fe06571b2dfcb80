/*
 * Checks the helpers that round floats, print numbers and read them back, mostly through tables of
 * an input and the exact result it must give. The tests share no state, and each table streams its
 * input into the failure message so that a wrong row can be told from its neighbours. Where the
 * standard library can print floats, FormatGeneral is also compared with it over a long seeded run
 * of values.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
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
    // The value 0.49999997f is the largest float below one half: adding 0.5f to it gives exactly
    // 1.0f, so rounding by "add a half and floor" would return 1 instead of 0. Values outside int
    // stop at its limits, and NaN gives 0.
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
    // Truncation goes towards zero, so -2.7 gives -2, where a floor would give -3.
    EXPECT_EQ(Truncate(-2.7f), -2);
    EXPECT_EQ(Truncate(2.7f), 2);
}

TEST(FormatF, ExactHalvesRoundAwayFromZeroOthersByTheirTrueValue) {
    struct Case {
        float value;
        int decimals;
        const char* expected;
    };
    // Only values that binary holds exactly can be true ties: 12.25, 0.125 and 7.5 are, and move
    // away from zero. With no decimals the point is dropped too, so 7.5 prints as "8".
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
    EXPECT_EQ(FormatD(5, 2), "05");
    EXPECT_EQ(FormatD(-5, 2), "-05");
    EXPECT_EQ(FormatD(123, 2), "123");
    EXPECT_EQ(FormatD(42, 5), "00042");
    // The smallest int has no positive counterpart, so negating it as an int to get its digits
    // would overflow. The width of 2 is a minimum and cuts nothing off.
    EXPECT_EQ(FormatD(std::numeric_limits<int>::min(), 2), "-2147483648");
}

TEST(FormatGeneral, ShortestTextThatReadsBack) {
    EXPECT_EQ(FormatGeneral(9999.0f), "9999");
    EXPECT_EQ(FormatGeneral(-20000.0f), "-20000");
    EXPECT_EQ(FormatGeneral(9999.5f), "9999.5");
    EXPECT_EQ(FormatGeneral(0.1f), "0.1");
    EXPECT_EQ(FormatGeneral(-0.0f), "0");
    EXPECT_EQ(FormatGeneral(16777216.0f), "16777216");
    EXPECT_EQ(FormatGeneral(123456792.0f), "123456792");  // exact, not the shorter 123456790
    EXPECT_EQ(FormatGeneral(1e-5f), "0.00001");
    // Small values are written out in full rather than with an exponent, however many zeros that
    // takes.
    EXPECT_EQ(FormatGeneral(-1.5e-30f), "-0.0000000000000000000000000000015");
    EXPECT_EQ(FormatGeneral(1e30f), "1000000015047466219876688855040");
}

TEST(ParseFloat, ReadsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // The whole text has to be a number: a leading space or a trailing unit gives no value rather
    // than the part that could be read.
    const Case cases[] = {
        {"1.5", 1.5f},         {"-2", -2.0f},           {".5", 0.5f},
        {"5.", 5.0f},          {"3e-2", 0.03f},         {"1E+3", 1000.0f},
        {"0.1", 0.1f},  // the nearest float, as the compiler reads the literal
        {"", std::nullopt},    {"-", std::nullopt},     {".", std::nullopt},
        {"+1", std::nullopt},  {" 1", std::nullopt},    {"1 ", std::nullopt},
        {"1e", std::nullopt},  {"1.2.3", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt},  {"1e39", std::nullopt},  // beyond a float
        {"2px", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFloat(c.text), c.expected) << '"' << c.text << '"';
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The browser's standard library has no float to_chars; where one exists, FormatGeneral must
// agree with it on every kind of float, so both builds print the same text.
TEST(FormatGeneral, AgreesWithToCharsOnSpreadOfFloats) {
    // The fixed seed repeats the same values on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 bits(7);
    std::uniform_real_distribution<float> gameRange(-5000.0f, 5000.0f);
    for (int i = 0; i < 200000; ++i) {
        // Every exponent alike, then the sizes the game shows.
        std::uint32_t word = bits();
        float value;
        std::memcpy(&value, &word, sizeof value);
        if (i % 2 == 1) {
            value = gameRange(bits);
        }
        // Infinities and NaN have no digits to compare. Zero is left out because to_chars keeps
        // the sign of -0.0, while FormatGeneral prints "0".
        if (!std::isfinite(value) || value == 0) {
            continue;
        }
        // Room for the longest cases: 1e-45 in fixed notation takes 47 characters, plus a sign.
        // Since to_chars writes no terminator, the string below is cut at result.ptr.
        char buffer[64];
        auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        ASSERT_EQ(FormatGeneral(value), std::string(buffer, result.ptr)) << value;
    }
}
#endif

}  // namespace
}  // namespace fg
