/*
 * Scales each interleaved frame by one gain shared by all its channels; the gain carries over
 * between calls, so a stream's blocks must arrive in order.
 */
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace fg {

Limiter::Limiter(float ceiling, float releaseSeconds, int sampleRate, int channels)
    : ceiling_(ceiling),
      recovery_(1 - std::exp(-1 / (std::max(releaseSeconds, 1e-4f) *
                                   static_cast<float>(std::max(sampleRate, 1))))),
      channels_(static_cast<std::size_t>(std::max(channels, 1))) {}

void Limiter::Process(std::span<float> samples) {
    for (std::size_t frame = 0; frame + channels_ <= samples.size(); frame += channels_) {
        std::span<float> here = samples.subspan(frame, channels_);
        float peak = 0;
        for (float s : here) {
            peak = std::max(peak, std::abs(s));
        }
        gain_ += (1 - gain_) * recovery_;
        // Checked after the recovery step, so the raised gain cannot push this frame over: ceiling
        // 0.9 and peak 1.5 give 0.6.
        if (peak * gain_ > ceiling_) {
            gain_ = ceiling_ / peak;
        }
        for (float& s : here) {
            s *= gain_;
        }
    }
}

}  // namespace fg
