#pragma once

namespace fg {

// The world's clocks. `time` is scaled game time: it and every timed wait stand still at time
// scale 0, while frames (and interface input) go on.
struct Time {
    float timeScale = 1;
    double time = 0;              // scaled game clock, seconds
    double unscaledTime = 0;      // real seconds since start, for interface animation
    float deltaTime = 0;          // scaled duration of this frame (the fixed step inside one)
    float unscaledDeltaTime = 0;  // frame duration before scaling
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = 60;
    long frameCount = 0;
    bool inFixedStep = false;

    float Now() const { return static_cast<float>(time); }

    bool operator==(const Time&) const = default;
};

}  // namespace fg
