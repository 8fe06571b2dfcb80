/*
 * Checks the watch buttons on the global score board, on each of the layout screens. The fixture
 * opens the board from the main menu, replaces the replay fetch with one the test answers itself,
 * and publishes a page of three entries. A tap on a row then leads to a recorded request, the
 * test's answer or failure, and a message line. What is downloaded goes through the world's
 * watchReplay service to the watcher, which must refuse a damaged run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "Scripts/UI/Watch/WatchRunRows.h"
#include "app/RunWatcher.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/support/LayoutScreens.h"
#include "tests/support/Tap.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// The menu's score board on its global tab, three entries shown, each fetch answered by the
// test, and the window's watcher behind the world's service.
class WatchRows : public ::testing::TestWithParam<test::Screen> {
  protected:
    WatchRows() : renderer(Renderer::Offscreen(GetParam().width, GetParam().height, kAssets)) {
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        // Hands the download to the watcher and passes its verdict back to the caller.
        world.services().watchReplay = [this](std::string_view compressed) {
            return watcher.Offer(compressed);
        };
        world.SetScreenSize(
            {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
        app::RegisterScenes(world);
        EXPECT_TRUE(world.LoadScene("MainMenu"));
        world.RunFrames(2);
        world.FindComponent<MainMenu>()->OpenLeaderboard();
        rows = world.FindComponent<WatchRunRows>();
        // Nothing is fetched here: the player's id is noted and both callbacks are kept, so the
        // test decides when and how the request ends.
        rows->requestReplay = [this](const std::string& player, auto onReplay, auto onFailure) {
            asked.push_back(player);
            answer = std::move(onReplay);
            fail = std::move(onFailure);
        };
        // The global tab is chosen first, then the page arrives through the same event the board
        // listens to.
        rows->Board->SelectGlobal();
        LeaderboardDataDTO page;
        for (int i = 0; i < 3; ++i) {
            // Scores 900, 899 and 898 with ranks 1 to 3, so that the order on the board agrees
            // with the ranks.
            page.leaderboard.push_back(
                {"player" + std::to_string(i), 900 - i, {"tuv", "ib"}, i + 1});
        }
        OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
        world.RunFrames(1);
    }

    // A hidden message counts as no message, whatever text is left in its label.
    std::string Line() const {
        return rows->Message->gameObject().activeSelf() ? rows->Message->text : "";
    }

    // The world keeps pointers to the preferences and the skeletons, and its service calls the
    // watcher. All three stand above it so that they are destroyed after it.
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    app::RunWatcher watcher{app::WatchServices{&skeletons}};
    World world;
    std::unique_ptr<Renderer> renderer;
    WatchRunRows* rows = nullptr;
    std::vector<std::string> asked;
    std::function<void(std::string)> answer;
    std::function<void(long)> fail;
};

TEST_P(WatchRows, ATappedRowFetchesItsRunAndWhatGoesWrongIsSaid) {
    // Checked here because ASSERT cannot be used in a constructor, where the renderer is made.
    ASSERT_NE(renderer, nullptr);
    for (int i = 0; i < Leaderboard::kRows; ++i) {
        EXPECT_EQ(rows->RowControls[static_cast<std::size_t>(i)]->activeSelf(), i < 3) << i;
    }
    // A download the game cannot play, or a failed fetch by its status.
    struct Case {
        std::string name;
        // With a value the fetch succeeds and delivers it; without one it fails with the status
        // below.
        std::optional<std::string> download;
        // The HTTP status of a failed fetch, 0 when no answer came at all. The damaged download
        // does not use it.
        long status;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"damaged download", "not a replay at all", 0,
         "This run arrived damaged: it cannot be watched."},
        {"no answer", std::nullopt, 0, "The server cannot be reached: try again later."},
        {"forgotten", std::nullopt, 410, "This run's replay is not kept any more."},
        {"too many", std::nullopt, 429, "Too many runs fetched: try again in a minute."},
        {"server error", std::nullopt, 503, "The run could not be fetched (error 503)."},
    };
    // The cases share one row and one screen, so each also shows that the failure before it left
    // the row ready for another try.
    for (const Case& c : cases) {
        test::TapCentre(world, rows->RowControls[1]->GetComponent<Button>()->ScreenRect());
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked.back(), "player1");
        EXPECT_EQ(Line(), "Fetching the run...");
        // The request for player1 is still open, so this call must neither replace it nor add a
        // second one.
        rows->Watch(2);  // one fetch at a time
        EXPECT_EQ(asked.size(), 1u);
        if (c.download) {
            answer(*c.download);
        } else {
            fail(c.status);
        }
        EXPECT_EQ(Line(), c.line) << c.name;
        EXPECT_FALSE(watcher.watching());
        world.RunFrames(1);
        // Looks for layout faults while the message is showing, since the messages differ in
        // length and the screens in size.
        for (const std::string& fault : FindLayoutFaults(world, *renderer)) {
            ADD_FAILURE() << GetParam().name << ", " << c.name << ": " << fault;
        }
        // Emptied so that the next case can expect exactly one request again.
        asked.clear();
    }

    // The local view's rows are the player's own: nothing to watch there.
    rows->Board->SelectLocal();
    world.RunFrames(1);
    EXPECT_FALSE(rows->RowControls[0]->activeSelf());
    // Called directly, past the hidden control, to show that Watch itself refuses in the local
    // view.
    rows->Watch(0);
    EXPECT_TRUE(asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, WatchRows, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fg
