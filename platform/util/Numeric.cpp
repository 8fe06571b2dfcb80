#include "platform/util/Numeric.h"

#include <cmath>
#include <limits>

namespace fg {

namespace {

// `whole` already has no fraction; converting it is only undefined outside int's range.
int SaturateToInt(float whole) {
    constexpr float kTwoTo31 = 2147483648.0f;
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= kTwoTo31) {
        return std::numeric_limits<int>::max();
    }
    if (whole < -kTwoTo31) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

}  // namespace

// nearbyint follows the current rounding mode, which the game never changes from to-nearest-even.
// std::round and lround would send halves away from zero instead.
int RoundToInt(float value) {
    return SaturateToInt(std::nearbyint(value));
}

int Truncate(float value) {
    return SaturateToInt(std::trunc(value));
}

}  // namespace fg
