/*
 * These tests drive a Limiter with stereo sine waves and check its output peak and its gain.
 * Process works in place on interleaved samples, and the limiter keeps its gain between calls. One
 * test relies on that to watch the gain recover, another to show that cutting a stream into blocks
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/Limiter.h"

namespace fg {
namespace {

constexpr int kRate = 44100;

// `seconds` of a stereo sine at `amplitude`.
std::vector<float> Sine(float amplitude, float seconds) {
    std::vector<float> out;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        float s = amplitude * std::sin(2 * std::numbers::pi_v<float> * 440 * i / kRate);
        out.insert(out.end(), {s, s});
    }
    return out;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(Limiter, PassesAQuietStreamUnchanged) {
    Limiter limiter(0.89f, 0.15f, kRate, 2);
    // A peak of 0.8 stays below the 0.89 ceiling, so the samples must come back exactly equal, not
    // merely close.
    std::vector<float> quiet = Sine(0.8f, 0.5f);
    std::vector<float> out = quiet;
    limiter.Process(out);
    EXPECT_EQ(out, quiet);
}

TEST(Limiter, HoldsOverlapsUnderTheCeilingAndRecoversAfterThem) {
    Limiter limiter(0.89f, 0.15f, kRate, 2);
    // Three full-scale sounds at once, then one on its own again.
    std::vector<float> loud = Sine(3, 0.3f);
    limiter.Process(loud);
    EXPECT_LE(Peak(loud), 0.89f + 1e-6f);
    EXPECT_GT(Peak(loud), 0.85f);  // turned down, not squashed to nothing
    // An input peak of 3 needs a gain of 0.89 / 3, about 0.297, to meet the ceiling.
    EXPECT_NEAR(limiter.gain(), 0.89f / 3, 0.01f);

    // Goes through the same limiter, which starts this block with its gain still turned down.
    std::vector<float> after = Sine(0.5f, 1);
    limiter.Process(after);
    EXPECT_LE(Peak(after), 0.89f + 1e-6f);
    EXPECT_NEAR(limiter.gain(), 1, 0.01f);  // a second is several release times
}

TEST(Limiter, ProcessesAStreamInPiecesAsInOne) {
    std::vector<float> whole = Sine(2, 0.1f);
    std::vector<float> pieces = whole;
    Limiter once(0.89f, 0.15f, kRate, 2);
    once.Process(whole);
    Limiter inPieces(0.89f, 0.15f, kRate, 2);
    // 512 floats are 256 stereo frames, so no block splits a frame. The 8820 samples make 17 full
    // blocks and a last one of 116.
    for (std::size_t at = 0; at < pieces.size(); at += 512) {
        std::size_t n = std::min<std::size_t>(512, pieces.size() - at);
        inPieces.Process(std::span<float>(pieces).subspan(at, n));
    }
    EXPECT_EQ(whole, pieces);
}

}  // namespace
}  // namespace fg
