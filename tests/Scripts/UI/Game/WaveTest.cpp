#include <gtest/gtest.h>

#include <vector>

#include "Scripts/UI/Game/Wave.h"
#include "platform/core/World.h"

namespace fg {
namespace {

// A wave banner with the default two-second delay, stepped at 60 frames per second.
class WaveTest : public ::testing::Test {
  protected:
    World world;
    GameObject& object = world.CreateObject("WaveBanner");
    Label& label = object.AddComponent<Label>();
    Wave& wave = object.AddComponent<Wave>();

    void SetUp() override { wave.WaveText = &label; }

    // The alpha in 255ths, exact when the banner keeps it in whole 255ths.
    float Alpha255() const { return label.color.a * 255.0f; }
};

TEST_F(WaveTest, SceneStartTextFadesAfterTheDelay) {
    label.text = "Get ready";
    world.RunFrames(120);  // the clock is just below 2 s
    EXPECT_EQ(label.color.a, 1.0f);
    world.RunFrames(2);
    EXPECT_LT(label.color.a, 1.0f);
    EXPECT_EQ(label.text, "Get ready");
}

TEST_F(WaveTest, FadeKeepsWholeTwoHundredFiftyFifthsAndStopsAtZero) {
    label.color = {0.5f, 0.3f, 1, 0.2f};
    wave.ShowWave(12);
    EXPECT_EQ(label.text, "Wave 12");
    // 0.5 * 255 = 127.5 and 0.3 * 255 = 76.5 are cut down; the banner turns fully opaque.
    EXPECT_EQ(label.color, (Color{127 / 255.0f, 76 / 255.0f, 1, 1}));

    for (int frame = 0; frame < 200 && label.color.a == 1.0f; ++frame) {
        world.RunFrames(1);
    }
    std::vector<float> alphas{Alpha255()};
    for (int frame = 0; frame < 2; ++frame) {
        world.RunFrames(1);
        alphas.push_back(Alpha255());
    }
    // One sixtieth of alpha per frame is 4.25 255ths, truncated: 5 per frame.
    EXPECT_EQ(alphas, (std::vector<float>{250, 245, 240}));
    EXPECT_EQ(label.color.r, 127 / 255.0f);

    world.RunFrames(60);
    EXPECT_EQ(label.color.a, 0.0f);
    world.RunFrames(5);
    EXPECT_EQ(label.color.a, 0.0f);
}

TEST_F(WaveTest, FadeStandsStillWhileTimeIsFrozen) {
    wave.ShowWave(1);
    world.RunFrames(140);
    float fading = label.color.a;
    ASSERT_LT(fading, 1.0f);

    world.time().timeScale = 0;
    world.RunFrames(300);
    EXPECT_EQ(label.color.a, fading);

    world.time().timeScale = 1;
    world.RunFrames(1);
    EXPECT_LT(label.color.a, fading);
}

TEST_F(WaveTest, FrozenTimeAlsoHoldsTheDelay) {
    wave.ShowWave(1);
    world.RunFrames(60);
    world.time().timeScale = 0;
    world.RunFrames(600);
    world.time().timeScale = 1;
    world.RunFrames(59);  // two scaled seconds in all, less a frame
    EXPECT_EQ(label.color.a, 1.0f);
    world.RunFrames(3);
    EXPECT_LT(label.color.a, 1.0f);
}

TEST_F(WaveTest, NewWaveWhileFadingIsOpaqueAgainAndRestartsTheDelay) {
    wave.ShowWave(1);
    world.RunFrames(150);
    ASSERT_LT(label.color.a, 1.0f);

    wave.ShowWave(2);
    EXPECT_EQ(label.color.a, 1.0f);
    EXPECT_EQ(label.text, "Wave 2");
    world.RunFrames(119);
    EXPECT_EQ(label.color.a, 1.0f);
    world.RunFrames(3);
    EXPECT_LT(label.color.a, 1.0f);
}

TEST_F(WaveTest, DelayIsConfigurable) {
    wave.SecondsBeforeFade = 0.5f;
    wave.ShowWave(4);
    world.RunFrames(29);
    EXPECT_EQ(label.color.a, 1.0f);
    world.RunFrames(3);
    EXPECT_LT(label.color.a, 1.0f);
}

}  // namespace
}  // namespace fg
