#include <gtest/gtest.h>

#include <string>

#include "Scripts/Utils.h"

namespace fg {
namespace {

struct AbbreviationCase {
    float number;
    std::string text;
};

TEST(ConvertNumberTo5Digits, AbbreviatesAboveFourDigits) {
    const AbbreviationCase cases[] = {
        {0.0f, "0"},           {250.0f, "250"},
        {9999.0f, "9999"},     {-20000.0f, "-20000"},  // negatives always print in full
        {9999.5f, "10.00K"},                           // above 9999, below 10000
        {10000.0f, "10.0K"},   {12250.0f, "12.3K"},    // 12.25 is exactly halfway: away from zero
        {12345.0f, "12.3K"},   {99999.0f, "100.0K"},   // the one-decimal form carries past 100
        {100000.0f, "100K"},   {999999.0f, "999K"},    // the whole form drops the fraction
        {1000000.0f, "1.00M"}, {1234567.0f, "1.23M"},
        {5e9f, "5.00B"},       {2.5e12f, "2.50T"},
        {7e15f, "7.00Q"},      {4e18f, "4000Q"},  // beyond the last suffix the value stays in Q
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::ConvertNumberTo5Digits(c.number), c.text) << "number " << c.number;
    }
}

struct ProductCase {
    float a;
    float b;
    int rounded;
};

TEST(RoundProduct, RoundsTheSinglePrecisionProductHalvesToEven) {
    const ProductCase cases[] = {
        {10.0f, 0.25f, 2},  // 2.5
        {10.0f, 0.75f, 8},  // 7.5
        {5.0f, 0.7f, 4},    // 3.5
        {5.0f, 0.9f, 4},    // 4.5
        {3.0f, 0.5f, 2},    // 1.5
        {-5.0f, 0.5f, -2},  // -2.5
        {105.0f, 1.05f, 110}, {100.0f, 1.05f, 105},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::RoundProduct(c.a, c.b), c.rounded) << c.a << " x " << c.b;
    }
}

struct DurationCase {
    float seconds;
    std::string clock;     // without days
    std::string withDays;  // days and hours, or hours and minutes below a day
};

TEST(ConvertSecondsToString, RoundsToTheMillisecondThenCutsWholeFields) {
    const DurationCase cases[] = {
        {0.0f, "00:00:00", "00h00m"},
        {59.4f, "00:00:59", "00h00m"},
        {59.9994f, "00:00:59", "00h00m"},  // more than half a millisecond short of a minute
        {59.9996f, "00:01:00", "00h01m"},  // less than half a millisecond short: a whole minute
        {3725.0f, "01:02:05", "01h02m"},
        {7500.0f, "02:05:00", "02h05m"},
        {86399.0f, "23:59:59", "23h59m"},
        {90000.0f, "01:00:00", "01d01h"},                // the whole day is dropped without days
        {100.0f * 86400 + 7200, "02:00:00", "100d02h"},  // days need not fit two digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::ConvertSecondsToString(c.seconds, false), c.clock) << c.seconds;
        EXPECT_EQ(Utils::ConvertSecondsToString(c.seconds, true), c.withDays) << c.seconds;
    }
}

}  // namespace
}  // namespace fg
