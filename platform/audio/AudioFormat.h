#pragma once

#include <cmath>
#include <cstddef>

namespace fg {

// Every sound is made and played at this one rate, so nothing is ever resampled.
inline constexpr int kSampleRate = 44100;

// Whole frames for a span of seconds; negative spans are empty.
inline std::size_t SecondsToFrames(double seconds) {
    return seconds > 0 ? static_cast<std::size_t>(std::lround(seconds * kSampleRate)) : 0;
}

}  // namespace fg
