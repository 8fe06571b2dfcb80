#pragma once

#include <string>

namespace fg::Utils {

// Short text for scores and other large values: up to 9999 in full, above that three or four
// significant digits and a thousands suffix ("12.3K", "1.00M", "999K"). Negative values print in
// full. Values of 10^18 and above keep the last suffix ("1000Q").
std::string ConvertNumberTo5Digits(float number);

// a x b formed in single precision, then rounded to the nearest integer, halves to even. The game's
// rewards, wave growth and fort arithmetic all round this way.
int RoundProduct(float a, float b);

// A duration rounded to the millisecond, then cut to whole fields: "01:02:05" (hours beyond the
// last whole day, minutes, seconds), or with `showDays` "01d01h" from one day on and "01h02m"
// below. Takes finite, non-negative durations.
std::string ConvertSecondsToString(float seconds, bool showDays);

}  // namespace fg::Utils
