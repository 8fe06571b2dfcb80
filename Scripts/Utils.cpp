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

}  // namespace fg::Utils
