#include "Scripts/Utils.h"

#include <array>
#include <cmath>
#include <cstdint>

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
    // Nearest millisecond, halves up, before any field is cut: 59.9996 s is a whole minute.
    auto ms = static_cast<std::int64_t>(static_cast<double>(seconds) * 1000.0 + 0.5);
    auto totalSeconds = ms / 1000;
    auto days = static_cast<int>(totalSeconds / 86400);
    auto hours = static_cast<int>(totalSeconds / 3600 % 24);
    auto minutes = static_cast<int>(totalSeconds / 60 % 60);
    auto secs = static_cast<int>(totalSeconds % 60);
    if (!showDays) {
        return FormatD(hours, 2) + ":" + FormatD(minutes, 2) + ":" + FormatD(secs, 2);
    }
    if (days > 0) {
        return FormatD(days, 2) + "d" + FormatD(hours, 2) + "h";
    }
    return FormatD(hours, 2) + "h" + FormatD(minutes, 2) + "m";
}

}  // namespace fg::Utils
