/*
 * Drives a small state machine that shows pictures by time and switches states on named booleans,
 * and checks what a sibling sprite shows after each stretch of frames. Time comes either from
 * stepping the world, which applies the time scale and the enabled flag, or from calling Advance
 * directly. States may also move the object to a pose instead of showing pictures. Faulty names
 * and an empty controller must leave a message in the log and an animator that still runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/FrameAnimator.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// A state's length is its picture count over its rate: idle 3 / 10 = 0.3 s, walk 2 / 4 = 0.5 s,
// hit 4 / 8 = 0.5 s. The expected lengths below rest on these.
AnimatorController CharacterController() {
    AnimatorController c;
    c.states = {
        {.name = "idle", .pictures = {"i0", "i1", "i2"}, .framesPerSecond = 10},
        {.name = "walk", .pictures = {"w0", "w1"}, .framesPerSecond = 4},
        {.name = "hit", .pictures = {"h0", "h1", "h2", "h3"}, .framesPerSecond = 8, .loop = false},
    };
    c.transitions = {
        {"", "hit", "hurt", true},  // from any state, checked first
        {"idle", "walk", "moving", true},
        {"walk", "idle", "moving", false},
        {"hit", "idle", "", true},  // once the hit has played through
    };
    c.parameters = {{"moving", false}, {"hurt", false}};
    return c;
}

class FrameAnimatorTest : public testing::Test {
  protected:
    // Declaration order matters: the object is created in the world and the sprite on the object,
    // so each must follow the one it uses.
    World world_;
    GameObject& object_ = world_.CreateObject("Imposter");
    SpriteRenderer& sprite_ = object_.AddComponent<SpriteRenderer>();
};

TEST_F(FrameAnimatorTest, FollowsTransitionsAndReportsTheLengthOfThePlayingState) {
    auto& animator = object_.AddComponent<FrameAnimator>(CharacterController());
    // Ready at once: a sibling may read the length in its own first step.
    EXPECT_EQ(animator.CurrentStateName(), "idle");
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 0.3f);
    EXPECT_EQ(sprite_.picture(), "i0");

    struct Row {
        const char* parameter;  // set before the frames, or null
        bool value;
        int frames;  // of 0.05 s
        const char* state;
        const char* picture;
        float length;
    };
    // The update that switches starts the new state at time 0 and does not count its own 0.05 s.
    // Four frames after h0 the hit is at 0.2 s, and 0.2 * 8 = 1.6 gives h1; counting the switching
    // frame would make 0.25 s and h2.
    const std::vector<Row> script{
        {nullptr, false, 1, "idle", "i0", 0.3f},
        {nullptr, false, 1, "idle", "i1", 0.3f},
        {nullptr, false, 4, "idle", "i0", 0.3f},  // 0.3 s: looped round
        {"moving", true, 1, "walk", "w0", 0.5f},
        {nullptr, false, 5, "walk", "w1", 0.5f},
        {"moving", false, 0, "walk", "w1", 0.5f},  // switches at the next update
        {"hurt", true, 1, "hit", "h0", 0.5f},      // the first listed transition wins
        {"hurt", false, 4, "hit", "h1", 0.5f},
        {nullptr, false, 5, "hit", "h3", 0.5f},    // 0.45 s: the last picture
        {nullptr, false, 1, "idle", "i0", 0.3f},   // 0.5 s: played through
        {nullptr, false, 10, "idle", "i2", 0.3f},  // moving is false: stays
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Row& row = script[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        if (row.parameter != nullptr) {
            animator.SetBool(row.parameter, row.value);
            EXPECT_EQ(animator.GetBool(row.parameter), row.value);
        }
        // A row with 0 frames checks the state straight after SetBool, which must not switch by
        // itself.
        for (int f = 0; f < row.frames; ++f) {
            world_.Step(0.05f);
        }
        EXPECT_EQ(animator.CurrentStateName(), row.state);
        EXPECT_EQ(sprite_.picture(), row.picture);
        EXPECT_FLOAT_EQ(animator.CurrentStateLength(), row.length);
    }
}

TEST_F(FrameAnimatorTest, StandsStillAtTimeScaleZeroAndWhileDisabled) {
    auto& animator = object_.AddComponent<FrameAnimator>(CharacterController());
    world_.Step(0.05f);
    // At normal speed these ten steps would bring idle to 0.55 s, which loops to 0.25 s and shows
    // i2.
    world_.time().timeScale = 0;
    for (int f = 0; f < 10; ++f) {
        world_.Step(0.05f);
    }
    EXPECT_EQ(sprite_.picture(), "i0");
    animator.SetBool("moving", true);
    world_.Step(0.05f);  // a parameter still switches the state
    EXPECT_EQ(animator.CurrentStateName(), "walk");

    world_.time().timeScale = 1;
    animator.SetEnabled(false);
    for (int f = 0; f < 10; ++f) {
        world_.Step(0.05f);
    }
    EXPECT_EQ(sprite_.picture(), "w0");
    // Ten running steps would make 0.5 s, a full round of walk that ends on w0 again, so the
    // picture alone cannot show that time stood still.
    EXPECT_FLOAT_EQ(animator.CurrentStateTime(), 0);
}

TEST_F(FrameAnimatorTest, PoseStatesMoveTheObjectOverTheirLength) {
    // A camera with a game view and a view behind the wall.
    AnimatorController c;
    // With no pictures, the length of a state is its moveSeconds.
    c.states = {{.name = "game", .moveTo = Vec3{0, 0, -10}, .moveSeconds = 2},
                {.name = "wall", .moveTo = Vec3{-12, 4, -10}, .moveSeconds = 2}};
    c.transitions = {{"game", "wall", "betweenWaves", true},
                     {"wall", "game", "betweenWaves", false}};
    c.parameters = {{"betweenWaves", false}};
    object_.SetLocalPosition({0, 0, -10});
    auto& animator = object_.AddComponent<FrameAnimator>(c);

    animator.SetBool("betweenWaves", true);
    // An update of zero seconds takes the transition but leaves the object where it is, so the
    // move can then be measured from its start.
    animator.Advance(0);
    EXPECT_EQ(animator.CurrentStateName(), "wall");
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 2);
    EXPECT_EQ(object_.localPosition(), (Vec3{0, 0, -10}));
    animator.Advance(1);  // half way, eased symmetrically
    EXPECT_NEAR(object_.localPosition().x, -6, 1e-5);
    EXPECT_NEAR(object_.localPosition().y, 2, 1e-5);
    // 1 + 1.5 = 2.5 s overshoots the 2 s move; the object must stop exactly on the target, hence
    // the exact comparison.
    animator.Advance(1.5f);
    EXPECT_EQ(object_.localPosition(), (Vec3{-12, 4, -10}));

    // Once there, the pose no longer holds the object.
    object_.SetLocalPosition({-12, 5, -10});
    animator.Advance(0.5f);
    EXPECT_EQ(object_.localPosition(), (Vec3{-12, 5, -10}));

    animator.SetBool("betweenWaves", true);  // already behind the wall: nothing changes
    animator.Advance(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "wall");
    animator.SetBool("betweenWaves", false);
    animator.Advance(0);
    // The object starts this move from y 5, off the wall pose, and still has to end exactly on the
    // game pose.
    animator.Advance(2);
    EXPECT_EQ(animator.CurrentStateName(), "game");
    EXPECT_EQ(object_.localPosition(), (Vec3{0, 0, -10}));
}

TEST_F(FrameAnimatorTest, BadNamesAreReportedAndIgnored) {
    AnimatorController c = CharacterController();
    c.transitions.push_back({"idle", "fly", "moving", true});
    c.transitions.push_back({"idle", "walk", "running", true});
    // Opened before the animator is added, so that messages about the controller's own transitions
    // are counted too.
    test::LogCapture badNames;
    auto& animator = object_.AddComponent<FrameAnimator>(c);
    animator.SetBool("jumping", true);
    animator.SetBool("jumping", true);
    animator.Play("swim");
    std::vector<std::string> messages = badNames.Messages();
    // One message for each of the two bad transitions, one for "swim", and a single one for
    // "jumping" although it was set twice.
    ASSERT_EQ(messages.size(), 4u) << badNames.Text();
    for (const char* name : {"\"fly\"", "\"running\"", "\"jumping\"", "\"swim\""}) {
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(name) != m.npos;
        })) << name;
    }
    EXPECT_FALSE(animator.GetBool("jumping"));
    EXPECT_EQ(animator.CurrentStateName(), "idle");

    // The rest still runs, and Play starts a state from its beginning.
    animator.Play("hit");
    EXPECT_EQ(sprite_.picture(), "h0");
    animator.SetBool("moving", true);
    animator.Advance(0.5f);
    // The hit ends at 0.5 s and leads to idle. "moving" is already true, yet walk has to wait for
    // a later update: this one makes a single switch.
    EXPECT_EQ(animator.CurrentStateName(), "idle");

    test::LogCapture log;  // takes this message from the outer capture
    // A second animator on the same object. With no states at all, advancing and asking for name
    // and length must still work.
    auto& empty = object_.AddComponent<FrameAnimator>(AnimatorController{});
    empty.Advance(1);
    EXPECT_EQ(empty.CurrentStateName(), "");
    EXPECT_FLOAT_EQ(empty.CurrentStateLength(), 0);
    EXPECT_TRUE(log.Contains("no states")) << log.Text();
}

}  // namespace
}  // namespace fg
