#pragma once

namespace fg {

// Nearest integer with halves to even, decided on the float itself: 2.5 -> 2, 3.5 -> 4,
// 0.49999997f -> 0. Values beyond int saturate and NaN gives 0, so no input is undefined.
int RoundToInt(float value);

// Toward zero: -2.7 -> -2. Saturates like RoundToInt.
int Truncate(float value);

}  // namespace fg
