#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "Scripts/GameManager.h"
#include "app/OnlineSetup.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HttpGet.h"
#include "tests/support/Tap.h"
#include "wire/LeaderboardRecords.h"

namespace fg::app {
namespace {

const std::string kBoard = "GameOverUI/Card/Scoreboard/Content/Leaderboard/";

using test::HttpGet;

std::vector<wire::LeaderboardDTO> GlobalPage(const std::string& server) {
    auto page = wire::ParseLeaderboardResponse(
        HttpGet(server + "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4"));
    return page ? page->data.leaderboard : std::vector<wire::LeaderboardDTO>{};
}

// The page once it holds `entries` rows: a posted run ranks only after the server has played its
// replay again. Gives up after ten seconds.
std::vector<wire::LeaderboardDTO> GlobalPageOf(const std::string& server, std::size_t entries) {
    std::vector<wire::LeaderboardDTO> page;
    // The condition fetches the page before it compares the size, so after the loop `page` is the
    // last one fetched. On giving up it is still too short, and the caller's size check fails.
    for (int attempt = 0; attempt < 100 && (page = GlobalPage(server)).size() < entries;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return page;
}

// Returns the first capture group as a number, so a pattern needs one group of digits. Such a
// group has no sign, which leaves -1 free to mean "no match".
int Match(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? std::stoi(match[1]) : -1;
}

// The real server on a free loopback port with a fresh SQLite file; the real game plays a seeded
// bot run against it; its score must reach the global page, the game-over board's Global tab
// (through the page event, in a second run that ends lower) and the server's statistics.
TEST(OnlineEndToEnd, ABotRunsScoreReachesTheGlobalPageTheBoardAndTheStatistics) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-online-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string database = "sqlite:" + (dir / "server.db").string();
    auto server = std::make_unique<test::ChildProcess>(
        FG_SERVER_EXECUTABLE,
        // The in-process run below posts without a replay: it ranks as unverified.
        // A sanitizer build on a busy machine may take more than a second to commit.
        std::vector<std::string>{"--port", "0", "--database", database, "--show-unverified", "on",
                                 "--store-deadline-ms", "30000"});
    int port = -1;
    while (port < 0) {
        auto line = server->Line();
        ASSERT_TRUE(line) << "the server stopped before it listened";
        port = Match(*line, "listening on 127\\.0\\.0\\.1:([0-9]+)");
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);

    test::ChildProcess game(
        FG_GAME_EXECUTABLE,
        {"--headless", "--seed", "7", "--bot", "--perks", "random", "--until-game-over", "--report",
         "--backend", url, "--profile", (dir / "profile").string()});
    std::string report = game.Rest();
    ASSERT_EQ(game.ExitCode(), 0) << report;
    const int score = Match(report, "\"gameOver\":true,\"score\":([0-9]+)");
    const int wave = Match(report, "\"wave\":([0-9]+)");
    ASSERT_GT(score, 1) << report;

    std::vector<wire::LeaderboardDTO> page = GlobalPageOf(url, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].score, score);
    EXPECT_EQ(page[0].rank, 1);
    EXPECT_EQ(page[0].data.name, "tuv");
    EXPECT_EQ(page[0].data.characterCode, "ib");
    // A headless run that goes online records itself without --record: its post carries the
    // replay, and the server played it again before it ranked.
    EXPECT_EQ(Match(HttpGet(url + "/v1/health"), "\"verified\":([0-9]+)"), 1);

    {
        SkeletonDataCache skeletons(std::string(FG_SOURCE_DIR) + "/assets");
        PreferenceStore prefs = PreferenceStore::OpenInMemory();
        World world(8);
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.SetScreenSize({1280, 720});
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        OnlineServices online(world, url, true, prefs);
        world.LoadScene("GamePlayScene");
        world.RunFrames(60);
        GameManager::control->Score = 1;
        GameManager::control->TakeDamage(1000);
        world.Step(1.0f / 60);
        auto waitFor = [&](auto done) {
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                world.Step(1.0f / 60);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        waitFor([&] { return GlobalPage(url).size() == 2; });

        Rect tab = world.FindByName("Canvas")
                       ->FindChild(kBoard + "GlobalTab")
                       ->GetComponent<Widget>()
                       ->ScreenRect();
        test::TapCentre(world, tab);
        auto row = [&](int i) {
            return world.FindByName("Canvas")
                ->FindChild(kBoard + "Row" + std::to_string(i) + "/Score")
                ->GetComponent<Label>()
                ->text;
        };
        waitFor([&] { return row(1) != "loading..."; });
        EXPECT_EQ(row(0), fmt::format("<mspace=.7em>{:05}", score));
        EXPECT_EQ(row(1), "<mspace=.7em>00001");
    }

    server->Signal(SIGTERM);
    std::string log = server->Rest();
    ASSERT_EQ(server->ExitCode(), 0) << log;
    server.reset();
    test::ChildProcess stats(FG_SERVER_EXECUTABLE, {"stats", "--database", database});
    std::string summary = stats.Rest();
    EXPECT_EQ(stats.ExitCode(), 0);
    EXPECT_TRUE(std::regex_search(summary, std::regex("wave\\s+" + std::to_string(wave) + "\\s+1")))
        << summary;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
