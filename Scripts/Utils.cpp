#include "Scripts/Utils.h"

#include <array>
#include <cmath>

#include "platform/util/Format.h"
#include "platform/util/Numeric.h"

namespace fg::Utils {

namespace {

// Index = how many times the value was divided by 1000.
constexpr std::array<const char*, 6> kNotationSuffixes{"", "K", "M", "B", "T", "Q"};

}  // namespace

std::string ConvertNumberTo5Digits(float number) {
    if (number <= 9999.0f || !std::isfinite(number)) {
        return FormatGeneral(number);
    }
    std::size_t i = 0;
    while (number >= 1000.0f && i + 1 < kNotationSuffixes.size()) {
        number /= 1000.0f;
        ++i;
    }
    std::string text;
    if (number < 10.0f) {
        text = FormatF(number, 2);
    } else if (number < 100.0f) {
        text = FormatF(number, 1);
    } else {
        // The whole form drops the fraction rather than carrying: 999.999 reads 999.
        text = FormatGeneral(std::floor(number));
    }
    return text + kNotationSuffixes[i];
}

int RoundProduct(float a, float b) {
    return RoundToInt(a * b);
}

std::string ConvertSecondsToString(float seconds, bool showDays) {
    constexpr long long kMsPerSecond = 1000;
    constexpr long long kMsPerMinute = 60 * kMsPerSecond;
    constexpr long long kMsPerHour = 60 * kMsPerMinute;
    constexpr long long kMsPerDay = 24 * kMsPerHour;
    auto ms = static_cast<long long>(static_cast<double>(seconds) * 1000.0 + 0.5);
    auto field = [](long long value) { return FormatD(static_cast<int>(value), 2); };
    long long days = ms / kMsPerDay;
    long long hours = ms % kMsPerDay / kMsPerHour;
    long long minutes = ms % kMsPerHour / kMsPerMinute;
    long long secs = ms % kMsPerMinute / kMsPerSecond;
    if (!showDays) {
        return field(hours) + ":" + field(minutes) + ":" + field(secs);
    }
    if (days > 0) {
        return field(days) + "d" + field(hours) + "h";
    }
    return field(hours) + "h" + field(minutes) + "m";
}

}  // namespace fg::Utils
