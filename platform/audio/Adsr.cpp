#include "platform/audio/Adsr.h"

#include <algorithm>
#include <cmath>

namespace fg {

namespace {

// Even a "hard" edge ramps over a few samples; an instant jump from or to silence clicks.
constexpr float kMinAttack = 0.0005f;
constexpr float kMinRelease = 0.003f;

}  // namespace

float Adsr::Level(float t, float length) const {
    if (t < 0 || t >= length) {
        return 0;
    }
    const float attackEnd = std::max(attack, kMinAttack);
    const float releaseLength = std::max(release, kMinRelease);
    // The release never starts before the attack has peaked, unless the layer is too short.
    const float releaseStart =
        std::max(0.0f, std::max(length - releaseLength, std::min(attackEnd, length - kMinRelease)));
    if (t < releaseStart) {
        return Held(t);
    }
    return Held(releaseStart) * Fall((t - releaseStart) / (length - releaseStart));
}

float Adsr::Held(float t) const {
    const float attackEnd = std::max(attack, kMinAttack);
    if (t < attackEnd) {
        return t / attackEnd;
    }
    t -= attackEnd;
    if (decay > 0 && t < decay) {
        return sustain + (1 - sustain) * Fall(t / decay);
    }
    return sustain;
}

float Adsr::Fall(float x) const {
    return std::pow(1 - std::clamp(x, 0.0f, 1.0f), curve);
}

}  // namespace fg
