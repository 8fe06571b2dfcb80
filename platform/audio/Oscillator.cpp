#include "platform/audio/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioFormat.h"

namespace fg {

namespace {

double Wrap(double phase) {
    return phase - std::floor(phase);
}

// Correction that rounds off a unit jump at phase 0 of a waveform advancing `dt` per sample.
double PolyBlep(double t, double dt) {
    if (dt <= 0) {
        return 0;
    }
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

Oscillator::Oscillator(Waveform wave, float duty, std::uint32_t seed)
    : wave_(wave), duty_(std::clamp(static_cast<double>(duty), 0.05, 0.95)), noise_(seed) {
    held_ = noise_.Next();
}

float Oscillator::Next(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 0.0, 1.0);
    double value = 0;
    switch (wave_) {
        case Waveform::Sine:
            value = std::sin(2 * std::numbers::pi * phase_);
            break;
        case Waveform::Square:
            // Centred on its own average: a narrow pulse would otherwise carry a DC offset.
            value = (phase_ < duty_ ? 1.0 : -1.0) + PolyBlep(phase_, dt) -
                    PolyBlep(Wrap(phase_ + 1 - duty_), dt) + (1 - 2 * duty_);
            break;
        case Waveform::Triangle:
            // Shifted a quarter cycle so it starts at zero like the sine.
            value = 1 - 4 * std::abs(Wrap(phase_ + 0.75) - 0.5);
            break;
        case Waveform::Saw: {
            const double t = Wrap(phase_ + 0.5);
            value = 2 * t - 1 - PolyBlep(t, dt);
            break;
        }
        case Waveform::Noise:
            value = held_;
            break;
    }
    phase_ += dt;
    if (phase_ >= 1) {
        phase_ -= 1;
        if (wave_ == Waveform::Noise) {
            held_ = noise_.Next();
        }
    }
    return static_cast<float>(value);
}

}  // namespace fg
