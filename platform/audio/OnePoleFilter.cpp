/*
 * Runs a one-pole low-pass sample by sample; the high-pass output is the input minus that
 * low-passed value.
 */
#include "platform/audio/OnePoleFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioFormat.h"

namespace fg {

float OnePoleFilter::Process(float x, float cutoffHz) {
    // The exponential is recomputed only when the cutoff changes.
    if (cutoffHz != cutoffHz_) {
        cutoffHz_ = cutoffHz;
        const float hz = std::clamp(cutoffHz, 1.0f, kSampleRate * 0.49f);
        coefficient_ = 1 - std::exp(-2 * std::numbers::pi_v<float> * hz / kSampleRate);
    }
    state_ += coefficient_ * (x - state_);
    return kind_ == FilterKind::LowPass ? state_ : x - state_;
}

}  // namespace fg
