/*
 * Tests a skeleton at run time: how bones, slots, skin, tint and placement combine into draw
 * commands, and what each reset restores. Most tests change the skeleton and then call Draw, which
 * collects a fresh list of commands. The pose, the skin and the tint are separate pieces of state,
 * and several tests check that changing one leaves the others alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "tests/platform/anim/SkeletonFixture.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

using testing::Pictures;
using Strings = std::vector<std::string>;

class SkeletonTest : public ::testing::Test {
  protected:
    // Sorting order 7 and base depth 3 are arbitrary but different, so a mix-up between the two
    // would show.
    std::vector<DrawCommand> Draw(const Affine2& placement = {}) const {
        std::vector<DrawCommand> out;
        skeleton_.AppendDrawCommands(out, placement, 7, 3);
        return out;
    }

    // Must stay declared before the skeleton, which is built from it; members are initialised in
    // order of declaration.
    std::shared_ptr<const SkeletonData> data_ = testing::LoadFixture();
    Skeleton skeleton_{data_};
};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST_F(SkeletonTest, DrawsVisibleSlotsBackToFrontThroughTheBoneChain) {
    std::vector<DrawCommand> commands = Draw(Affine2::Translation({10, 0}));
    // The hat slot starts without an attachment, so three slots give two commands.
    ASSERT_EQ(Pictures(commands), (Strings{"art/test/torso.png", "art/test/hand.png"}));

    const DrawCommand& torso = commands[0];
    ExpectNear(torso.transform.Apply({0, 0}), {10, 1});
    EXPECT_EQ(torso.size, Vec2(1, 2));
    EXPECT_EQ(torso.color, Color::White());

    // The hand sits 0.25 along the arm, which points up from half a unit right of the body.
    const DrawCommand& hand = commands[1];
    // Placement, body and arm add up to (10 + 0.5, 1); the hand's 0.25 then goes upwards because
    // the arm is turned by 90 degrees.
    ExpectNear(hand.transform.Apply({0, 0}), {10.5f, 1.25f});
    ExpectNear(hand.transform.ApplyVector({1, 0}), {0, 1});
    EXPECT_EQ(hand.pivot, Vec2(0, 0.5f));
    EXPECT_EQ(hand.color, (Color{1, 0.8f, 1, 1}));

    for (const DrawCommand& command : commands) {
        EXPECT_EQ(command.sortingOrder, 7);
    }
    EXPECT_EQ(torso.depth, 3);
    EXPECT_GT(hand.depth, torso.depth);
    // Slots share the range from the base depth up to the next whole number, so skeletons with
    // whole-number depths one apart do not interleave.
    EXPECT_LT(hand.depth, 4);
}

TEST_F(SkeletonTest, PlacementScalesAndMirrorsTheWholeSkeleton) {
    Affine2 mirrored = Affine2::Scale({-2, 2});
    // The hand's (0.5, 1.25) times (-2, 2).
    ExpectNear(Draw(mirrored)[1].transform.Apply({0, 0}), {-1, 2.5f});
}

TEST_F(SkeletonTest, SkinSwitchChangesPicturesAndKeepsSharedDefaults) {
    ASSERT_TRUE(skeleton_.SetSkin("blue"));
    EXPECT_EQ(skeleton_.skinName(), "blue");
    EXPECT_EQ(Pictures(Draw()), (Strings{"art/test/torso_blue.png", "art/test/hand.png"}));

    // A picture that an animation put up follows the skin too.
    skeleton_.SetSlotAttachment(data_->FindSlot("hat"), "cap");
    // The hat is the last slot in the file and so is drawn last.
    EXPECT_EQ(Pictures(Draw()).back(), "art/test/cap_blue.png");
    ASSERT_TRUE(skeleton_.SetSkin("default"));
    EXPECT_EQ(Pictures(Draw()),
              (Strings{"art/test/torso.png", "art/test/hand.png", "art/test/cap.png"}));
}

TEST_F(SkeletonTest, UnknownSkinIsReportedAndKeepsTheCurrentOne) {
    ASSERT_TRUE(skeleton_.SetSkin("blue"));
    test::LogCapture log;
    EXPECT_FALSE(skeleton_.SetSkin("purple"));
    EXPECT_EQ(skeleton_.lastError(), "skeleton 'fixture': no skin 'purple'");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{skeleton_.lastError()});
    EXPECT_EQ(skeleton_.skinName(), "blue");
    EXPECT_EQ(Pictures(Draw()).front(), "art/test/torso_blue.png");
}

TEST_F(SkeletonTest, TintMultipliesEverySlotAndAClearTintDrawsNothing) {
    skeleton_.SetTint({0.5f, 0.5f, 1, 0.5f});
    std::vector<DrawCommand> commands = Draw();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].color, (Color{0.5f, 0.5f, 1, 0.5f}));
    // The slot's own green of 0.8 times the tint's 0.5 gives 0.4.
    EXPECT_EQ(commands[1].color, (Color{0.5f, 0.4f, 1, 0.5f}));

    skeleton_.SetTint(Color::Clear());
    // With an alpha of zero the slots are left out altogether, not sent as invisible commands.
    EXPECT_TRUE(Draw().empty());
    skeleton_.SetToSetupPose();  // the tint is the owner's, not part of the pose
    EXPECT_EQ(skeleton_.tint(), Color::Clear());
}

TEST_F(SkeletonTest, SetupPoseRestoresBonesAndSlotsButKeepsTheSkin) {
    AnimationState state(skeleton_);
    ASSERT_TRUE(skeleton_.SetSkin("blue"));
    ASSERT_TRUE(state.SetAnimation("wave", false));
    state.Update(0.5f);
    skeleton_.SetSlotAttachment(data_->FindSlot("hat"), "cap");

    skeleton_.SetSlotsToSetupPose();
    EXPECT_EQ(skeleton_.slot(data_->FindSlot("arm")).color, (Color{1, 0.8f, 1, 1}));
    EXPECT_EQ(skeleton_.slot(data_->FindSlot("hat")).attachment, nullptr);
    // Half way through "wave" the arm's key adds 90 to its setup rotation of 90.
    EXPECT_EQ(skeleton_.pose(data_->FindBone("arm")).rotation, 180);  // bones untouched

    skeleton_.SetToSetupPose();
    EXPECT_EQ(skeleton_.pose(data_->FindBone("arm")).rotation, 90);
    ExpectNear(skeleton_.BoneTransform(data_->FindBone("body")).Apply({0, 0}), {0, 1});
    EXPECT_EQ(skeleton_.skinName(), "blue");

    // A step of zero keeps the time at 0.5 s but still writes the pose, so the arm returns to 180
    // without waiting for a later frame.
    state.Update(0);  // poses the animation again at once
    EXPECT_EQ(skeleton_.pose(data_->FindBone("arm")).rotation, 180);
}

}  // namespace
}  // namespace fg
