#pragma once

#include <algorithm>
#include <cmath>

namespace fg {

// A frequency that moves exponentially (evenly in pitch) from `hz` to `endHz` over `seconds`,
// then holds. `endHz` 0 keeps `hz` steady; `seconds` 0 spans the whole layer it belongs to.
struct Glide {
    float hz = 0;
    float endHz = 0;
    float seconds = 0;

    bool Enabled() const { return hz > 0; }

    float At(float t, float layerLength) const {
        if (endHz <= 0 || endHz == hz) {
            return hz;
        }
        const float span = seconds > 0 ? seconds : layerLength;
        const float x = span > 0 ? std::min(t / span, 1.0f) : 1.0f;
        return hz * std::exp2(std::log2(endHz / hz) * x);
    }
};

// Slow periodic wobble: vibrato depth is in semitones, tremolo depth is 0..1 of the loudness.
struct Wobble {
    float hz = 0;
    float depth = 0;

    bool Enabled() const { return hz > 0 && depth > 0; }
};

}  // namespace fg
