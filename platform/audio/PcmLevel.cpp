/*
 * Sets levels in two steps: the constructor derives both scale factors from the mix's peak, then
 * each sample is driven, soft-clipped and scaled to 16 bits.
 */
#include "platform/audio/PcmLevel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fg {

namespace {

constexpr float kClipKnee = 0.5f;

// Linear below the knee, then bends smoothly towards 1 so peaks round off instead of cracking.
float SoftClip(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= kClipKnee) {
        return x;
    }
    // The slope is 1 at the knee, so the curve joins without a corner; an input of 1 gives 0.5 +
    // 0.5 * tanh(1), about 0.88.
    const float bent =
        kClipKnee + (1 - kClipKnee) * std::tanh((magnitude - kClipKnee) / (1 - kClipKnee));
    return std::copysign(bent, x);
}

}  // namespace

std::array<float, 2> PanGains(int channels, float gain, float pan) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi_v<float> / 4;
    return {channels == 1 ? gain : gain * std::cos(angle), gain * std::sin(angle)};
}

PcmLevel::PcmLevel(float peak, float drive, float volume) {
    if (peak <= 0) {
        return;
    }
    toDrive_ = std::max(drive, 0.01f) / peak;
    // Clipping lowers the peak, so the volume is divided by its clipped value.
    const float clippedPeak = SoftClip(peak * toDrive_);
    toVolume_ = std::clamp(volume, 0.0f, 1.0f) / clippedPeak * 32767.0f;
}

std::int16_t PcmLevel::operator()(float sample) const {
    if (toVolume_ == 0) {
        return 0;
    }
    const float scaled = SoftClip(sample * toDrive_) * toVolume_;
    return static_cast<std::int16_t>(std::clamp(std::lround(scaled), -32768L, 32767L));
}

}  // namespace fg
