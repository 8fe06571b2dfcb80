#include "platform/util/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace fg {

namespace {

// A float has at most 149 fraction digits (2^-149), so this many prints it exactly.
constexpr int kExactFractionDigits = 149;

std::optional<std::string> NonFinite(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    return std::nullopt;
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatD(int value, int digits) {
    // Through long long so that the magnitude of INT_MIN fits.
    std::string magnitude = std::to_string(std::llabs(static_cast<long long>(value)));
    if (static_cast<int>(magnitude.size()) < digits) {
        magnitude.insert(0, static_cast<std::size_t>(digits) - magnitude.size(), '0');
    }
    return value < 0 ? "-" + magnitude : magnitude;
}

std::string FormatF(float value, int decimals) {
    if (std::optional<std::string> text = NonFinite(value)) {
        return *text;
    }
    decimals = std::max(decimals, 0);
    // Every float converts exactly to double, and glibc prints a double's exact decimal
    // expansion, so `exact` holds the true value digit for digit with nothing rounded yet.
    char exact[64 + kExactFractionDigits];
    std::snprintf(exact, sizeof exact, "%.*f", kExactFractionDigits,
                  std::fabs(static_cast<double>(value)));
    std::string text = exact;
    std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1);
    std::size_t kept = point + static_cast<std::size_t>(decimals);
    if (kept < digits.size()) {
        // On the magnitude, "half away from zero" means a next digit of 5 or more rounds up.
        bool roundUp = digits[kept] >= '5';
        digits.resize(kept);
        if (roundUp) {
            IncrementDigits(digits);
        }
    } else {
        digits.append(kept - digits.size(), '0');
    }
    std::size_t wholeDigits = digits.size() - static_cast<std::size_t>(decimals);
    std::string result = digits.substr(0, wholeDigits);
    if (decimals > 0) {
        result += '.';
        result += digits.substr(wholeDigits);
    }
    bool allZero = digits.find_first_not_of('0') == std::string::npos;
    return std::signbit(value) && !allZero ? "-" + result : result;
}

std::string FormatGeneral(float value) {
    if (std::optional<std::string> text = NonFinite(value)) {
        return *text;
    }
    if (value == 0) {
        return "0";  // also for -0
    }
    // Shortest round-trip digits in fixed notation; the longest is FLT_MAX, 39 digits.
    char buffer[64];
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace fg
