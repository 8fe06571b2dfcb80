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

// A duration as the statistics show it, after rounding to the nearest millisecond (halves up)
// and truncating every field: "hh:mm:ss" without days (whole days are dropped), or with days
// "DDdHHh" from one whole day on and "HHhMMm" below. Fields have at least two digits.
std::string ConvertSecondsToString(float seconds, bool showDays);

}  // namespace fg::Utils
