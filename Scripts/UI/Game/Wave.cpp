#include "Scripts/UI/Game/Wave.h"

#include <algorithm>
#include <string>

#include "platform/core/Time.h"
#include "platform/util/Numeric.h"

namespace fg {

namespace {

// The label keeps its colour in whole 255ths, as an 8-bit colour would.
float Whole255ths(float channel) {
    return static_cast<float>(Truncate(channel * 255.0f)) / 255.0f;
}

Color In255ths(Color c, float alpha) {
    return {Whole255ths(c.r), Whole255ths(c.g), Whole255ths(c.b), Whole255ths(alpha)};
}

}  // namespace

void Wave::OnFirstActive() {
    // Whatever the label shows at scene start fades out after the same delay.
    FadeAt = time().Now() + SecondsBeforeFade;
}

void Wave::ShowWave(int waveNum) {
    if (WaveText == nullptr) {
        return;
    }
    WaveText->color = In255ths(WaveText->color, 1);
    FadeAt = time().Now() + SecondsBeforeFade;
    WaveText->text = "Wave " + std::to_string(waveNum);
}

void Wave::OnFrame() {
    if (WaveText == nullptr) {
        return;
    }
    Color c = WaveText->color;
    if (c.a > 0 && time().Now() > FadeAt) {
        WaveText->color = In255ths(c, std::max(c.a - time().deltaTime, 0.0f));
    }
}

}  // namespace fg
