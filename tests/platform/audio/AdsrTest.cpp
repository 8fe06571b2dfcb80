/*
 * Checks a volume envelope at chosen times in a layer of given length. The level depends only on
 * the envelope, the time and the length, so a table of cases covers it, and a separate test looks
 * at the very last sample.
 */
#include <gtest/gtest.h>

#include "platform/audio/Adsr.h"

namespace fg {
namespace {

// Rows fill these fields by position: the length comes before the time, and swapping them would
// still compile.
struct EnvelopeCase {
    const char* what;
    Adsr envelope;
    float length;
    float t;
    float level;
};

constexpr Adsr kLinear{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f};
// The curve squares what is left of a fall: half way through the decay 0.5 + 0.5 * 0.25 = 0.625,
// and half way through the release 0.5 * 0.25 = 0.125.
constexpr Adsr kCurved{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f, .curve = 2};
// Attack and release together are longer than the 0.2 s layer.
constexpr Adsr kSlow{.attack = 0.1f, .release = 0.3f};

TEST(Adsr, LevelAtKeyPoints) {
    const EnvelopeCase cases[] = {
        {"before the start", kLinear, 1, -0.01f, 0},
        {"start is silent", kLinear, 1, 0, 0},
        {"half way up", kLinear, 1, 0.05f, 0.5f},
        {"peak", kLinear, 1, 0.1f, 1},
        {"half way down to sustain", kLinear, 1, 0.2f, 0.75f},
        {"sustain reached", kLinear, 1, 0.3f, 0.5f},
        {"holding", kLinear, 1, 0.6f, 0.5f},
        {"release begins at length minus release", kLinear, 1, 0.7f, 0.5f},
        {"half way through release", kLinear, 1, 0.85f, 0.25f},
        {"end is silent", kLinear, 1, 1, 0},
        {"curve drops decay faster", kCurved, 1, 0.2f, 0.625f},
        {"curve drops release faster", kCurved, 1, 0.85f, 0.125f},
        {"short layer still peaks", kSlow, 0.2f, 0.1f, 1},
        {"then releases in what is left", kSlow, 0.2f, 0.15f, 0.5f},
        {"instant attack still ramps from zero", Adsr{.attack = 0}, 1, 0, 0},
    };
    for (const EnvelopeCase& c : cases) {
        EXPECT_NEAR(c.envelope.Level(c.t, c.length), c.level, 1e-4f) << c.what;
    }
}

TEST(Adsr, LastSampleOfALayerIsNearlySilentEvenWithoutRelease) {
    const float length = 0.05f;
    // One sample before the end at 44100 Hz. Stopping there at full level would be heard as a
    // click, so a short fade must remain even with a release of 0.
    const float lastSample = length - 1.0f / 44100;
    EXPECT_LT(Adsr{.release = 0}.Level(lastSample, length), 0.01f);
}

}  // namespace
}  // namespace fg
