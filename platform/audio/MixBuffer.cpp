#include "platform/audio/MixBuffer.h"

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
    const float bent =
        kClipKnee + (1 - kClipKnee) * std::tanh((magnitude - kClipKnee) / (1 - kClipKnee));
    return std::copysign(bent, x);
}

}  // namespace

MixBuffer::MixBuffer(int channels, std::size_t frames, bool wraps)
    : channels_(std::clamp(channels, 1, 2)),
      frames_(frames),
      wraps_(wraps),
      samples_(frames * channels_, 0.0f) {}

void MixBuffer::Add(std::span<const float> mono, std::size_t startFrame, float gain, float pan) {
    if (frames_ == 0) {
        return;
    }
    // Equal-power pan keeps a centred voice as loud as one panned hard to a side.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi_v<float> / 4;
    const float gains[2] = {channels_ == 1 ? gain : gain * std::cos(angle), gain * std::sin(angle)};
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
    pcm.samples.assign(samples_.size(), 0);
    float peak = 0;
    for (float s : samples_) {
        peak = std::max(peak, std::abs(s));
    }
    if (peak <= 0) {
        return pcm;
    }
    const float toDrive = std::max(drive, 0.01f) / peak;
    const float clippedPeak = SoftClip(peak * toDrive);
    const float toVolume = std::clamp(volume, 0.0f, 1.0f) / clippedPeak * 32767.0f;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const float scaled = SoftClip(samples_[i] * toDrive) * toVolume;
        pcm.samples[i] =
            static_cast<std::int16_t>(std::clamp(std::lround(scaled), -32768L, 32767L));
    }
    return pcm;
}

}  // namespace fg
