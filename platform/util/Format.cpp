#include "platform/util/Format.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

#include <fmt/format.h>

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
    if (std::trunc(value) == value) {
        // Whole numbers print every digit of their exact value, 1e30f as
        // 1000000015047466219876688855040: the shortest digits padded with zeros would read
        // back as the same float but claim a value it does not hold.
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
        return exact;
    }
    // fmt gives the shortest digits that read back as the same float, in whichever notation
    // is shorter; lay them out in fixed notation. (Not std::to_chars: not every standard
    // library this builds with has it for floats.)
    std::string shortest = fmt::format("{}", std::fabs(value));
    std::size_t e = shortest.find('e');
    int exponent = e == std::string::npos ? 0 : std::atoi(shortest.c_str() + e + 1);
    std::string mantissa = shortest.substr(0, e);
    std::size_t dot = mantissa.find('.');
    // The digits with the decimal point `point` places from their start.
    int point = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot) + exponent;
    std::string digits = mantissa;
    std::erase(digits, '.');
    std::size_t leading = digits.find_first_not_of('0');
    digits.erase(0, leading);
    point -= static_cast<int>(leading);
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string text;
    if (point <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else {
        text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return value < 0 ? "-" + text : text;
}

namespace {

// Whether `text` is a plain decimal as ParseFloat describes it. Checked here, so strtof's and
// strtod's wider syntax (and the C library they come from) never matters.
bool IsPlainDecimal(std::string_view text) {
    std::size_t at = 0;
    auto digits = [&] {
        std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - from;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    std::size_t mantissaDigits = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

template <class Number, class Convert>
std::optional<Number> ParseDecimal(std::string_view text, Convert convert) {
    if (!IsPlainDecimal(text)) {
        return std::nullopt;
    }
    std::string terminated(text);
    errno = 0;
    Number value = convert(terminated.c_str(), nullptr);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) {
    return ParseDecimal<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseDecimal<double>(text,
                                [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace fg
