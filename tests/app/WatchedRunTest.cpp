/*
 * Plays bot runs to their game over, compresses their replays and opens them as WatchedRun, with a
 * Viewer pressing the on-screen controls. The main test checks that speed, pause, skip and drawing
 * leave the run's trace equal to the live one, and that the watcher's analytics and leaderboard
 * link are left alone. The others check the message for each kind of unplayable data and the
 * layout of the controls on several screens. A live run must be closed before a watched one is
 * opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Watch/WatchControls.h"
#include "app/RulesVersion.h"
#include "app/WatchedRun.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/app/RecordedRun.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LayoutScreens.h"

namespace fg::app {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// The string is only a container for bytes. It is built from iterators because the data may hold
// zero bytes, at which a C string would end.
std::string Compressed(const Replay& replay) {
    std::vector<std::uint8_t> bytes = CompressReplayBytes(EncodeReplay(replay));
    return std::string(bytes.begin(), bytes.end());
}

// A seeded bot run played to its game over and one frame past it, as a headless run does.
struct BotRunToTheEnd {
    RecordedRun live;
    Replay replay;

    explicit BotRunToTheEnd(int seed) {
        Options options;
        options.seed = seed;
        options.bot = true;
        options.perks = PerkPick::Random;
        live.Start(options);
        // The GameManager is tested for null first, since the loop may look before one exists. The
        // bound keeps a run that never ends from hanging the test.
        for (int i = 0; i < 200000 && !(GameManager::control && GameManager::control->isGameOver());
             ++i) {
            live.Frames(1);
        }
        // Copied, because recording() returns a reference into the recorder, which Close destroys.
        // The extra frame comes after the copy, but its lines still go into the live trace.
        replay = live.recording();
        live.Frames(1);
    }
    // The live run's world goes, and its run controller with it, before the watched one comes.
    void Close() {
        // Users go before what they use: the driver was given the recorder and the world, and the
        // recorder was given the world.
        live.driver.reset();
        live.recorder.reset();
        live.world.reset();
    }
};

// The watcher's own analytics, which must hear nothing of a watched run.
struct CountedEvents : analytics::Service {
    int events = 0;
    void Start(const analytics::InitializationOptions&) override {}
    void Record(std::string_view, analytics::Parameters) override { ++events; }
};

// A viewer working the controls: a press and a release on a button, one displayed frame each.
struct Viewer {
    WatchedRun& watched;
    Vec2 screen;

    // The result tells whether watching goes on; it turns false once Back is tapped.
    bool Frame(Input input = {}) { return watched.Frame(input, screen, 1.0f / 60); }
    bool Tap(const Button& button) {
        Rect r = button.ScreenRect();
        Input input;
        input.pointerPosition = {r.x + r.w / 2, r.y + r.h / 2};
        input.pointerHeld = input.pointerPressed = true;
        bool stays = Frame(input);
        input.pointerHeld = false;
        // Frame takes its input by value, so nothing clears the press flag in this local copy.
        // Left set, the release frame would count as a second press.
        input.pointerPressed = false;
        input.pointerReleased = true;
        // The release frame stands on the left of &&, so it runs even when the press frame has
        // already returned false.
        return Frame(input) && stays;
    }
    const Button& Find(const std::string& name) {
        // The buttons live in the controls' own world, not in the world of the run being watched.
        GameObject* object =
            watched.controlsWorld().FindByName("Canvas")->FindChild("WatchBar/" + name);
        if (object == nullptr) {
            // An ASSERT cannot be used in a function that returns a reference, so a missing
            // control throws, which GoogleTest reports as a failure.
            throw std::runtime_error("no control " + name);
        }
        return *object->GetComponent<Button>();
    }
};

TEST(WatchedRun, AWatchedRunEndsAsItsRecordingDidWhateverTheViewerDoes) {
    BotRunToTheEnd recorded(11);
    const std::string liveTrace = recorded.live.Trace();
    ASSERT_NE(liveTrace.find("\"game_over\""), std::string::npos);
    recorded.Close();

    // The watcher is online: its analytics and its board link are in place.
    CountedEvents counted;
    analytics::ScopedService installed(counted);
    auto board = std::make_shared<test::FakeBackend>();
    // Backend does not own what it points to, so the local shared pointer keeps the board alive
    // for the whole test.
    OnlineLeaderboardController::Backend = board;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    EventTrace trace(file.get());
    SkeletonDataCache skeletons(kAssets);
    std::string problem;
    auto watched = WatchedRun::Open(Compressed(recorded.replay), {&skeletons, &trace}, problem);
    ASSERT_TRUE(watched) << problem;
    // Another screen than the recording's: the run does not see the window.
    Viewer viewer{*watched, {1024, 768}};
    auto renderer = Renderer::Offscreen(1024, 768, kAssets);
    ASSERT_NE(renderer, nullptr);

    ASSERT_TRUE(viewer.Frame());
    ASSERT_TRUE(viewer.Tap(viewer.Find("Speed3")));
    EXPECT_EQ(watched->controls().speed(), 3);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(viewer.Frame());
    }
    // Drawing in the middle of the run is part of the check: if it changed the run, the traces
    // compared at the end would differ.
    watched->Draw(*renderer, Color::Clear());
    ASSERT_TRUE(viewer.Tap(viewer.Find("Pause")));
    EXPECT_TRUE(watched->controls().paused());
    // ReadAll rewinds and reads the whole file each time, so a single line written during the 120
    // paused frames would make the two texts differ.
    const std::string beforePause = ReadAll(file.get());
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(viewer.Frame());
    }
    EXPECT_EQ(ReadAll(file.get()), beforePause) << "the run moved while paused";
    // Tapped while the run is paused, Skip must also lift the pause, or the loop below would never
    // reach the end.
    ASSERT_TRUE(viewer.Tap(viewer.Find("Skip")));
    EXPECT_FALSE(watched->controls().paused());
    for (int i = 0; i < 200000 && !watched->ended(); ++i) {
        ASSERT_TRUE(viewer.Frame());
        if (i % 500 == 0) {
            watched->Draw(*renderer, Color::Clear());
        }
    }
    ASSERT_TRUE(watched->ended());
    ASSERT_TRUE(viewer.Frame());  // the step after the fall
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(viewer.Frame());  // and then it stands still
    }
    // The live trace goes one frame past the game over, so this fails both if the watched run
    // stops at the fall and if it steps more than once after it.
    EXPECT_EQ(ReadAll(file.get()), liveTrace);
    EXPECT_FALSE(viewer.Tap(viewer.Find("Back")));
    // The watched run is destroyed before the checks below, since they are about what it leaves
    // behind.
    watched.reset();
    // Its game over posted nothing and counted nothing; the watcher's link is back.
    EXPECT_EQ(counted.events, 0);
    EXPECT_TRUE(board->calls.empty());
    EXPECT_EQ(OnlineLeaderboardController::Backend.lock(), board);
    // Shows that the counter was connected, so the zero above means silence and not a missing
    // service.
    analytics::RecordEvent("afterwards", {});
    EXPECT_EQ(counted.events, 1);
    // Backend is static, so it is cleared for the tests that follow.
    OnlineLeaderboardController::Backend.reset();
}

TEST(WatchedRun, WhatCannotBePlayedIsRefusedInThePlayersWords) {
    BotRunToTheEnd recorded(3);
    recorded.Close();
    Replay otherRules = recorded.replay;
    // Only the rules number changes, to one above this build's; the frames stay playable.
    for (auto& [key, value] : otherRules.header.settings) {
        if (key == kRulesSetting) {
            value = std::to_string(kRulesVersion + 1);
        }
    }
    std::string whole = Compressed(recorded.replay);
    // These bytes are properly compressed, so unpacking succeeds and it is the replay decoder that
    // has to refuse them.
    std::vector<std::uint8_t> notAReplay = CompressReplayBytes(std::vector<std::uint8_t>(64, 7));
    struct Case {
        std::string name;
        std::string bytes;
        std::string problem;
    };
    const std::string damaged = "This run arrived damaged: it cannot be watched.";
    for (const Case& c : std::vector<Case>{
             {"empty", "", damaged},
             {"not zlib", "plain text", damaged},
             {"cut short", whole.substr(0, whole.size() / 2), damaged},
             {"not a replay", std::string(notAReplay.begin(), notAReplay.end()), damaged},
             {"other rules", Compressed(otherRules),
              "This run was played by other rules: update the game to watch it."},
         }) {
        SkeletonDataCache skeletons(kAssets);
        std::string problem;
        EXPECT_EQ(WatchedRun::Open(c.bytes, {&skeletons, nullptr}, problem), nullptr) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
    // Neither the closed live run nor a refused replay may leave a GameManager behind.
    EXPECT_EQ(GameManager::control, nullptr);
}

// The bar with its longest caption and the closing line fits each screen shape.
class WatchControlsLayout : public ::testing::TestWithParam<test::Screen> {};

TEST_P(WatchControlsLayout, TheControlsFitTheScreen) {
    // The static is set once, so the first screen plays the long run and the others reuse its
    // replay. It is closed at once, because only the replay is needed.
    static BotRunToTheEnd* recorded = [] {
        auto* run = new BotRunToTheEnd(5);
        run->Close();
        return run;
    }();
    const test::Screen& screen = GetParam();
    Vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    SkeletonDataCache skeletons(kAssets);
    std::string problem;
    auto watched = WatchedRun::Open(Compressed(recorded->replay), {&skeletons, nullptr}, problem);
    ASSERT_TRUE(watched) << problem;
    auto renderer = Renderer::Offscreen(screen.width, screen.height, kAssets);
    ASSERT_NE(renderer, nullptr);
    Viewer viewer{*watched, size};
    ASSERT_TRUE(viewer.Frame());
    ASSERT_TRUE(viewer.Tap(viewer.Find("Skip")));
    ASSERT_TRUE(viewer.Tap(viewer.Find("Pause")));
    // 2147483647 is the largest signed 32-bit integer, so the score is as wide as it can get. No
    // frame runs between this call and Draw, so what is drawn is the text given here.
    watched->controls().Show(0.5f, 99, "The run ended in wave 99 with 2147483647 points.");
    watched->Draw(*renderer, Color::Clear());
    // Each fault is reported as a failure of its own, so one pass shows them all for this screen.
    for (const std::string& fault : FindLayoutFaults(watched->controlsWorld(), *renderer)) {
        ADD_FAILURE() << screen.name << ": " << fault;
    }
}

// The screen's name becomes part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, WatchControlsLayout, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fg::app
