/*
 * Moves an animation player by hand and checks the pose it leaves on a skeleton. The fixture loads
 * the skeleton data, builds a skeleton on it and hands that to the state; SetAnimation then picks
 * an animation by name, Update advances its time, and the tests read the bones and slots back.
 * They cover blending between keys, loops, completion of one-shots, replacement and unknown names.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "tests/platform/anim/SkeletonFixture.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

class AnimationStateTest : public ::testing::Test {
  protected:
    // The order of these members matters: the skeleton is built from the data, the state from the
    // skeleton, and the indices are looked up in the data.
    std::shared_ptr<const SkeletonData> data_ = testing::LoadFixture();
    Skeleton skeleton_{data_};
    AnimationState state_{skeleton_};
    int arm_ = data_->FindBone("arm");
    int body_ = data_->FindBone("body");
    int armSlot_ = data_->FindSlot("arm");
    int hatSlot_ = data_->FindSlot("hat");
};

// A moment in the "wave" animation and the values its keyed properties must have then, with the
// setup pose already included.
struct WavePose {
    float time;
    float armRotation;
    float bodyX;
    float bodyScaleX;
    Color armColor;
};

class WaveAt : public AnimationStateTest, public ::testing::WithParamInterface<WavePose> {};

TEST_P(WaveAt, BlendsLinearlyBetweenKeysOnTopOfTheSetupPose) {
    const WavePose& expected = GetParam();
    ASSERT_TRUE(state_.SetAnimation("wave", false));
    state_.Update(expected.time);
    EXPECT_NEAR(skeleton_.pose(arm_).rotation, expected.armRotation, 1e-4f);
    EXPECT_NEAR(skeleton_.pose(body_).position.x, expected.bodyX, 1e-5f);
    EXPECT_NEAR(skeleton_.pose(body_).position.y, 1, 1e-6f);  // setup y, not keyed
    EXPECT_NEAR(skeleton_.pose(body_).scale.x, expected.bodyScaleX, 1e-5f);
    EXPECT_EQ(skeleton_.pose(body_).scale.y, 1);
    Color color = skeleton_.slot(armSlot_).color;
    EXPECT_NEAR(color.r, expected.armColor.r, 1e-5f);
    EXPECT_NEAR(color.g, expected.armColor.g, 1e-5f);
    EXPECT_NEAR(color.b, expected.armColor.b, 1e-5f);
    EXPECT_NEAR(color.a, expected.armColor.a, 1e-5f);
}

// The values in between follow from straight lines: the arm goes from 90 at 0 s to 180 at 0.5 s,
// so at 0.25 s it is at 135. The body's scale reaches 2 at 0.5 s and stays there. The animation
// lasts one second and does not loop, so 7 s must give the same pose as 1 s.
INSTANTIATE_TEST_SUITE_P(KeyTimes, WaveAt,
                         ::testing::Values(WavePose{0, 90, 0, 1, {1, 1, 1, 1}},
                                           WavePose{
                                               0.25f, 135, 0.5f, 1.5f, {0.75f, 0.875f, 1, 0.75f}},
                                           WavePose{0.5f, 180, 1, 2, {0.5f, 0.75f, 1, 0.5f}},
                                           WavePose{0.75f, 135, 1.5f, 2, {0.25f, 0.625f, 1, 0.25f}},
                                           WavePose{1, 90, 2, 2, {0, 0.5f, 1, 0}},
                                           WavePose{7, 90, 2, 2, {0, 0.5f, 1, 0}}));

TEST_F(AnimationStateTest, SteppedKeyHoldsUntilTheNextKey) {
    ASSERT_TRUE(state_.SetAnimation("nod", false));
    // Just short of the key at 0.5 s the old value holds in full; the next 0.01 s reaches the key
    // and the rotation jumps without passing through values in between.
    state_.Update(0.49f);
    EXPECT_EQ(skeleton_.pose(arm_).rotation, 90);
    state_.Update(0.01f);
    EXPECT_EQ(skeleton_.pose(arm_).rotation, 135);
}

TEST_F(AnimationStateTest, AttachmentKeysSwitchWithoutBlendingAndStartEachLoopFromTheSetup) {
    ASSERT_TRUE(state_.SetAnimation("tip", true));
    struct Step {
        float dt;
        const char* attachment;
    };
    // The steps add up to 0.2, 0.3, 0.7, 0.8, 1.1 and 1.35 s. The cap is on by 0.3 s and off by
    // 0.8 s; by the last step the loop has started over and the cap is back.
    for (Step step : {Step{0.2f, ""}, Step{0.1f, "cap"}, Step{0.4f, "cap"}, Step{0.1f, ""},
                      Step{0.3f, ""}, Step{0.25f, "cap"}}) {
        state_.Update(step.dt);
        EXPECT_EQ(skeleton_.slot(hatSlot_).attachmentName, step.attachment) << state_.time();
    }
    ASSERT_NE(skeleton_.slot(hatSlot_).attachment, nullptr);
    EXPECT_EQ(skeleton_.slot(hatSlot_).attachment->picture, "art/test/cap.png");
}

TEST_F(AnimationStateTest, LoopWrapsAroundItsDuration) {
    ASSERT_TRUE(state_.SetAnimation("wave", true));
    state_.Update(0.75f);
    // 0.75 + 0.5 makes 1.25 s, which wraps to 0.25 s in this one-second loop. Three more seconds
    // are whole loops and land on the same time.
    state_.Update(0.5f);
    EXPECT_NEAR(state_.time(), 0.25f, 1e-6f);
    EXPECT_NEAR(skeleton_.pose(arm_).rotation, 135, 1e-3f);
    state_.Update(3);  // several loops in one long frame
    EXPECT_NEAR(state_.time(), 0.25f, 1e-5f);
    EXPECT_TRUE(state_.isPlaying());
}

TEST_F(AnimationStateTest, FrozenAndBackwardFramesDoNotMoveTime) {
    ASSERT_TRUE(state_.SetAnimation("wave", true));
    state_.Update(0.25f);
    // NaN is in the list because it fails every ordered comparison: a check for dt <= 0 alone
    // would let it through and spoil the time for good.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        state_.Update(dt);
        EXPECT_EQ(state_.time(), 0.25f) << dt;
    }
}

TEST_F(AnimationStateTest, OneShotCompletesOnceAndHoldsItsLastPose) {
    int completions = 0;
    ASSERT_TRUE(state_.SetAnimation("attack", false, [&] { ++completions; }));
    state_.Update(0.3f);
    EXPECT_EQ(completions, 0);
    // The animation lasts 0.5 s, so 0.6 s in total passes its end: the handler runs and the time
    // stays at 0.5. Later updates, long or zero, must not run it again.
    state_.Update(0.3f);
    EXPECT_EQ(completions, 1);
    state_.Update(5);
    state_.Update(0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(state_.isPlaying());
    EXPECT_EQ(state_.currentAnimationName(), "attack");
    EXPECT_EQ(state_.time(), 0.5f);
    EXPECT_EQ(skeleton_.pose(arm_).rotation, 120);
}

TEST_F(AnimationStateTest, ReplacedAnimationNeverCompletes) {
    int replaced = 0;
    int restarted = 0;
    int looped = 0;
    ASSERT_TRUE(state_.SetAnimation("attack", false, [&] { ++replaced; }));
    state_.Update(0.3f);
    ASSERT_TRUE(state_.SetAnimation("attack", false, [&] { ++restarted; }));
    state_.Update(0.3f);
    EXPECT_EQ(restarted, 0);  // started over: 0.3 s into 0.5 s
    // In 2 s this loop passes its 0.5 s end four times, and the handler must still not run:
    // reaching the end of a loop is not a completion.
    ASSERT_TRUE(state_.SetAnimation("attack", true, [&] { ++looped; }));
    state_.Update(2);
    EXPECT_EQ(replaced + restarted + looped, 0);
}

TEST_F(AnimationStateTest, ReplacingResetsWhatTheNewAnimationDoesNotKey) {
    ASSERT_TRUE(state_.SetAnimation("wave", false));
    state_.Update(0.5f);
    ASSERT_TRUE(state_.SetAnimation("attack", false));
    // No Update comes in between, so SetAnimation itself has to bring the skeleton into the new
    // pose. At 0.5 s "wave" had moved the body to x = 1, doubled its x scale and changed the arm's
    // colour, and none of that may linger.
    EXPECT_EQ(skeleton_.pose(body_).position, Vec2(0, 1));
    EXPECT_EQ(skeleton_.pose(body_).scale, Vec2(1, 1));
    EXPECT_EQ(skeleton_.slot(armSlot_).color, (Color{1, 0.8f, 1, 1}));
    EXPECT_EQ(skeleton_.pose(arm_).rotation, 90);
}

TEST_F(AnimationStateTest, CompletionHandlerMayStartTheNextAnimation) {
    int completions = 0;
    // The handler calls back into the state while Update is still running. That Update must leave
    // the new animation at time 0, and the 2.25 s that follow wrap to 0.25 s in the one-second
    // loop.
    ASSERT_TRUE(state_.SetAnimation("attack", false, [&] {
        ++completions;
        state_.SetAnimation("wave", true);
    }));
    state_.Update(0.5f);
    EXPECT_EQ(state_.currentAnimationName(), "wave");
    EXPECT_TRUE(state_.isPlaying());
    EXPECT_EQ(state_.time(), 0);
    state_.Update(2.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(state_.time(), 0.25f, 1e-6f);
}

TEST_F(AnimationStateTest, UnknownAnimationIsReportedAndChangesNothing) {
    int completions = 0;
    ASSERT_TRUE(state_.SetAnimation("attack", false, [&] { ++completions; }));
    state_.Update(0.25f);
    // Set up right before the failing call, so the captured list must hold that one message and
    // nothing else.
    test::LogCapture log;
    EXPECT_FALSE(state_.SetAnimation("attackd", true));

    EXPECT_EQ(state_.lastError(), "skeleton 'fixture': no animation 'attackd'");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{state_.lastError()});
    EXPECT_EQ(state_.currentAnimationName(), "attack");
    EXPECT_EQ(state_.time(), 0.25f);
    // The arm turns from 90 to 120 in 0.5 s, so halfway through it stands at 105.
    EXPECT_EQ(skeleton_.pose(arm_).rotation, 105);
    // The failed call must also leave the old handler in place: another 0.25 s reaches the end and
    // runs it.
    state_.Update(0.25f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace fg
