/*
 * Drives a World frame by frame and checks how coroutines, event listeners and fixed steps follow
 * its clock and object lifetimes. Blinker logs the frame number each time its coroutine runs, so
 * the length and content of that log show which waits have ended. Nothing advances between calls
 * to RunFrames or Step, which makes the frame counts exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace fg {
namespace {

class Blinker : public Component {
  public:
    std::vector<long> resumedAtFrame;
    bool ended = false;

    Task Blink(float seconds) {
        // Runs inside StartCoroutine, before any frame, so the log already holds frame 0 when that
        // call returns.
        resumedAtFrame.push_back(time().frameCount);
        co_await WaitSeconds{seconds};
        resumedAtFrame.push_back(time().frameCount);
        co_await NextFrame{};
        resumedAtFrame.push_back(time().frameCount);
        ended = true;
    }
};

TEST(Sequences, FirstStepRunsAtOnceAndAWaitResumesWhenItsTimeHasPassed) {
    World world;
    auto& b = world.CreateObject("B").AddComponent<Blinker>();
    b.StartCoroutine(b.Blink(0.05f));
    EXPECT_EQ(b.resumedAtFrame, (std::vector<long>{0}));
    // At 60 frames per second 0.05 s has passed after the third frame (0.0500001 s).
    world.RunFrames(2);
    EXPECT_EQ(b.resumedAtFrame.size(), 1u);
    world.RunFrames(1);
    EXPECT_EQ(b.resumedAtFrame, (std::vector<long>{0, 3}));
    world.RunFrames(1);
    EXPECT_EQ(b.resumedAtFrame, (std::vector<long>{0, 3, 4}));
    EXPECT_TRUE(b.ended);
}

// Waits count scaled time. After the 600 frozen frames the clock still reads 0, so the full 0.5 s
// remains: 29 frames give about 0.483 s and the thirtieth reaches it.
TEST(Sequences, FreezeAtTimeScaleZeroAndResume) {
    World world;
    auto& b = world.CreateObject("B").AddComponent<Blinker>();
    b.StartCoroutine(b.Blink(0.5f));
    world.time().timeScale = 0;
    world.RunFrames(600);
    EXPECT_EQ(b.resumedAtFrame.size(), 1u);
    EXPECT_EQ(world.time().Now(), 0.0f);
    world.time().timeScale = 1;
    world.RunFrames(29);
    EXPECT_EQ(b.resumedAtFrame.size(), 1u);
    world.RunFrames(1);
    EXPECT_EQ(b.resumedAtFrame.size(), 2u);
}

TEST(Sequences, OutliveDeactivationButNotDestruction) {
    World world;
    GameObject& o = world.CreateObject("Guard");
    auto& b = o.AddComponent<Blinker>();
    b.StartCoroutine(b.Blink(0.1f));
    o.SetActive(false);  // a downed guard's buff still ends on time
    world.RunFrames(10);
    EXPECT_TRUE(b.ended);

    GameObject& o2 = world.CreateObject("Enemy");
    auto& b2 = o2.AddComponent<Blinker>();
    b2.StartCoroutine(b2.Blink(0.1f));
    // Destroyed while its wait is pending, so the count of 0 below also proves that the earlier,
    // finished coroutine was removed.
    world.Destroy(o2);
    world.RunFrames(10);  // frees the sequence with its owner; ASan checks nothing touches it
    EXPECT_EQ(world.coroutines().count(), 0u);
}

TEST(Sequences, StopEndsOnlyTheNamedOne) {
    World world;
    auto& b = world.CreateObject("B").AddComponent<Blinker>();
    auto first = b.StartCoroutine(b.Blink(0.1f));
    b.StartCoroutine(b.Blink(0.1f));
    b.StopCoroutine(first);
    world.RunFrames(10);
    // The stopped coroutine leaves its one entry from the start; the other leaves three, making 4.
    EXPECT_EQ(b.resumedAtFrame.size(), 4u);  // two starts, then the survivor's two resumptions
}

class Subscriber : public Component {};

TEST(Events, ListenersRunInOrderAndLeaveWithTheirOwner) {
    // Declared before the world and the event because the listeners hold a reference to it, so it
    // must be destroyed after them.
    std::vector<int> calls;
    World world;
    Event<int> event;
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    event.Subscribe(a.AddComponent<Subscriber>(), [&](int v) { calls.push_back(v * 1); });
    event.Subscribe(b.AddComponent<Subscriber>(), [&](int v) { calls.push_back(v * 10); });
    // Subscribed without an owner, so destroying A or B does not remove it.
    event.Subscribe([&](int v) { calls.push_back(v * 100); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 100}));

    world.Destroy(a);
    // The step lets the destruction take effect before the event is raised again.
    world.Step(1.0f / 60);
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{20, 200}));
    EXPECT_EQ(event.count(), 2u);
}

TEST(Time, FixedStepsFollowScaledTime) {
    World world;
    struct Counter : Component {
        int fixed = 0;
        void OnFixedStep() override { ++fixed; }
    };
    auto& c = world.CreateObject("C").AddComponent<Counter>();
    world.RunFrames(60);  // one second: fifty steps of 0.02 s
    EXPECT_EQ(c.fixed, 50);
    world.time().timeScale = 0;
    world.RunFrames(60);
    EXPECT_EQ(c.fixed, 50);
    world.time().timeScale = 2;
    world.RunFrames(60);
    // At double speed 60 frames cover two scaled seconds, adding 100 steps to the earlier 50.
    EXPECT_EQ(c.fixed, 150);
}

}  // namespace
}  // namespace fg
