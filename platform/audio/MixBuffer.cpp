/*
 * Sums mono signals into interleaved float samples, one or two channels wide, with no limit on the
 * running sum. ToPcm() levels the finished sum, so all mixing has to come before it.
 */
#include "platform/audio/MixBuffer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/PcmLevel.h"

namespace fg {

MixBuffer::MixBuffer(int channels, std::size_t frames, bool wraps)
    : channels_(std::clamp(channels, 1, 2)),
      frames_(frames),
      wraps_(wraps),
      samples_(frames * channels_, 0.0f) {}

void MixBuffer::Add(std::span<const float> mono, std::size_t startFrame, float gain, float pan) {
    if (frames_ == 0) {
        return;
    }
    const std::array<float, 2> gains = PanGains(channels_, gain, pan);
    // In a loop of 100 frames a start at 250 lands on 50; without wrapping, a start past the end
    // adds nothing.
    std::size_t frame = wraps_ ? startFrame % frames_ : startFrame;
    for (float sample : mono) {
        if (frame >= frames_) {
            if (!wraps_) {
                return;
            }
            frame = 0;
        }
        for (int c = 0; c < channels_; ++c) {
            samples_[frame * channels_ + c] += sample * gains[c];
        }
        ++frame;
    }
}

void MixBuffer::AddEcho(std::span<const float> source, const Echo& echo) {
    const std::size_t delay = SecondsToFrames(echo.delay);
    if (delay == 0) {
        return;
    }
    float gain = 1;
    for (int k = 1; k <= echo.repeats; ++k) {
        gain *= echo.feedback;
        // With feedback 0.5 the repeats have gains 0.5, 0.25 and 0.125; odd ones lean left, even
        // ones right.
        Add(source, delay * k, gain, k % 2 == 1 ? -0.5f : 0.5f);
    }
}

std::vector<float> MixBuffer::Mono() const {
    std::vector<float> mono(frames_, 0.0f);
    for (std::size_t i = 0; i < frames_; ++i) {
        for (int c = 0; c < channels_; ++c) {
            mono[i] += samples_[i * channels_ + c] / channels_;
        }
    }
    return mono;
}

PcmBuffer MixBuffer::ToPcm(float drive, float volume) const {
    PcmBuffer pcm;
    pcm.channels = channels_;
    float peak = 0;
    for (float s : samples_) {
        peak = std::max(peak, std::abs(s));
    }
    // The level depends on the peak of the whole buffer, hence the separate pass before any sample
    // is converted.
    const PcmLevel level(peak, drive, volume);
    pcm.samples.reserve(samples_.size());
    for (float s : samples_) {
        pcm.samples.push_back(level(s));
    }
    return pcm;
}

}  // namespace fg
