#pragma once

#include "platform/audio/Adsr.h"
#include "platform/audio/Glide.h"
#include "platform/audio/Oscillator.h"

namespace fg {

// One oscillator voice of a sound, shaped by its envelope and optional filters.
struct Layer {
    Waveform wave = Waveform::Sine;
    Glide pitch{440};
    float start = 0;  // seconds after the sound begins
    float length = 0.2f;
    Adsr envelope{};
    float gain = 1;
    float duty = 0.5f;  // square waves only
    Glide lowPass{};    // off while its hz is 0
    Glide highPass{};
    Wobble vibrato{};
    Wobble tremolo{};
};

// Repeats of the dry sound, each `delay` later and `feedback` times quieter than the one before.
struct Echo {
    float delay = 0;
    float feedback = 0;
    int repeats = 0;
};

}  // namespace fg
