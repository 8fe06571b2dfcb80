#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fg {

// One key of a curve. A stepped key holds its value until the next key instead of blending.
template <class T>
struct Keyframe {
    float time = 0;
    T value{};
    bool stepped = false;
};

// Switches a slot's attachment at `time`; an empty name hides the slot.
struct AttachmentKeyframe {
    float time = 0;
    std::string name;
};

inline float Interpolate(float a, float b, float t) {
    return Lerp(a, b, t);
}
inline Vec2 Interpolate(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Color Interpolate(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Value of a curve at `time`. Keys are sorted by time and not empty; the first value holds
// before the first key and the last one after the last key. Keys sharing a time make a jump.
template <class T>
T SampleKeyframes(const std::vector<Keyframe<T>>& keys, float time) {
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& key) { return t < key.time; });
    if (next == keys.begin()) {
        return keys.front().value;
    }
    if (next == keys.end()) {
        return keys.back().value;
    }
    const Keyframe<T>& prev = *(next - 1);
    if (prev.stepped) {
        return prev.value;
    }
    // upper_bound guarantees prev.time <= time < next->time, so the span is never zero.
    return Interpolate(prev.value, next->value, (time - prev.time) / (next->time - prev.time));
}

// The attachment key in force at `time`, or null before the first key.
inline const AttachmentKeyframe* AttachmentKeyAt(const std::vector<AttachmentKeyframe>& keys,
                                                 float time) {
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const AttachmentKeyframe& key) { return t < key.time; });
    return next == keys.begin() ? nullptr : &*(next - 1);
}

}  // namespace fg
