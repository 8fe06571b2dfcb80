#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fg {

// Text forms of numbers as the game shows them: '.' as decimal separator whatever the locale,
// no digit grouping. Non-finite floats print as "NaN", "Infinity", "-Infinity".

// At least `digits` digits, zero-padded after the sign: (5, 2) -> "05", (-5, 2) -> "-05".
std::string FormatD(int value, int digits);

// Exactly `decimals` decimals, rounding a value lying exactly halfway away from zero, judged on
// the float's exact value: 12.25f -> "12.3", but 1.005f (really 1.00499999...) -> "1.00".
// A result with only zero digits has no minus sign.
std::string FormatF(float value, int decimals);

// Whole numbers as plain digits (9999, -20000); others as the shortest decimal that reads back
// as the same float (9999.5f -> "9999.5", 0.1f -> "0.1"). Never an exponent.
std::string FormatGeneral(float value);

// The float a plain decimal spells, as std::from_chars reads it: an optional '-', digits with
// at most one '.', an optional exponent ("1.5", "-2", ".5", "3e-2"); the nearest float. Nothing
// else (no '+', spaces, "inf", hex) and no value beyond a float's range.
std::optional<float> ParseFloat(std::string_view text);
// The same for a double.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace fg
