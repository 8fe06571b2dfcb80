/*
 * Starts the server executable as a child process and drives the game in this process against it
 * over loopback HTTP, from the main menu through two daily runs. The first run plays out to its
 * game over and its score is awaited on the board the server named; the second is ended by force
 * and has to leave that board unchanged. The board id, the date and the first score are read once
 * and serve as the yardstick for the later checks, so those steps must keep their order.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "Scripts/GameManager.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "app/OnlineSetup.h"
#include "platform/ui/RichLabel.h"
#include "tests/app/RecordedRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HttpGet.h"

namespace fg::app {
namespace {

using test::HttpGet;

// The real server with a daily secret, and the game's menu, daily panel and a bot's daily run
// against it: the server verifies the run on the day's seed and ranks it on the day's board.
TEST(DailyRunEndToEnd, ADailyRunPlayedFromTheMenuIsVerifiedOnItsDaysBoard) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-daily-" + std::to_string(getpid()));
    // A directory left behind under the same process id would bring an old database and secret
    // into this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Port 0 lets the system pick a free port, so the address has to be learned from the server's
    // output.
    test::ChildProcess server(
        FG_SERVER_EXECUTABLE,
        {"--port", "0", "--database", "sqlite:" + (dir / "server.db").string(), "--daily-secret",
         (dir / "daily-secret").string(), "--store-deadline-ms", "30000"});
    std::string url;
    while (url.empty()) {
        auto line = server.Line();
        ASSERT_TRUE(line) << "the server stopped before it listened";
        std::smatch port;
        if (std::regex_search(*line, port, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
            url = "http://127.0.0.1:" + port[1].str();
    }
    // With exceptions turned off, a body that is not JSON becomes a discarded value, which
    // is_object() rejects.
    auto today = nlohmann::json::parse(HttpGet(url + "/v1/daily"), nullptr, false);
    ASSERT_TRUE(today.is_object() && today.contains("board")) << today;
    const std::string board = today["board"];

    RecordedRun session;
    Options options;
    options.seed = 11;
    options.scene = "MainMenu";
    // No one throws: the fort falls in the first wave, a short run for a sanitizer build's
    // verifier to play again.
    session.Start(options);
    OnlineServices online(*session.world, url, false, session.prefs);
    // Start has already built the menu, so the controller's static pointer is set by hand to the
    // backend the world has now.
    OnlineLeaderboardController::Backend = session.world->services().backend;
    // Looks the object up anew on each call, because a scene change replaces the canvas. The path
    // must exist in the current scene.
    auto find = [&](const std::string& path) -> GameObject& {
        return *session.world->FindByName("Canvas")->FindChild(path);
    };
    // Real time passes for the answers; a bound for a hung exchange, not a timing check.
    auto waitFor = [&](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            session.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more after the loop, so a condition met in the last step still counts and a
        // timeout comes back as false.
        return done();
    };
    session.Frames(10);
    session.Tap(*find("MainUI/DailyRun").GetComponent<Button>());
    ASSERT_TRUE(waitFor([&] {
        return find("DailyUI/Card/Status").GetComponent<RichLabel>()->text.find("counts") !=
               std::string::npos;
    })) << find("DailyUI/Card/Status").GetComponent<RichLabel>()->text;
    session.Tap(*find("DailyUI/Card/Play").GetComponent<Button>());
    // The scene change takes some frames; the manager pointer stays null until the run scene has
    // set it.
    for (int i = 0; i < 300 && GameManager::control == nullptr; ++i) {
        session.Frames(1);
    }
    ASSERT_NE(GameManager::control, nullptr);
    for (int i = 0; i < 200000 && !GameManager::control->isGameOver(); ++i) {
        session.Frames(1);
    }
    ASSERT_TRUE(GameManager::control->isGameOver());
    const int score = GameManager::control->Score;

    nlohmann::json rows;
    ASSERT_TRUE(waitFor([&] {
        auto page = nlohmann::json::parse(
            HttpGet(url + "/v1/leaderboards/" + board + "/entries?first=0&last=4"), nullptr, false);
        // An answer that is not an object gives an empty array, and an object without the expected
        // keys gives null. Both are empty(), so polling goes on.
        rows = page.is_object() ? page["data"]["leaderboard"] : nlohmann::json::array();
        return !rows.empty();
    }));
    EXPECT_EQ(rows[0]["score"], score);
    // The server took it: the profile notes the day, and the panel calls another run practice.
    EXPECT_EQ(session.prefs.GetString("FG_DailyRunPosted", ""), today["date"].get<std::string>());
    EXPECT_EQ(rows[0]["verification"], "verified");
    // A second run of the day plays, is refused, and says why; the board keeps the first.
    session.Frames(60);
    session.Tap(
        *session.world->FindComponent<GameOverUIManager>()->HomeButton->GetComponent<Button>());
    // The canvas and the button may be missing in the middle of the scene change, so this checks
    // for null where find would dereference.
    ASSERT_TRUE(waitFor([&] {
        GameObject* canvas = session.world->FindByName("Canvas");
        return session.world->activeSceneName() == "MainMenu" && canvas != nullptr &&
               canvas->FindChild("MainUI/DailyRun") != nullptr;
    }));
    session.Frames(10);
    session.Tap(*find("MainUI/DailyRun").GetComponent<Button>());
    ASSERT_TRUE(waitFor([&] {
        return find("DailyUI/Card/Status").GetComponent<RichLabel>()->text.find("practice") !=
               std::string::npos;
    })) << find("DailyUI/Card/Status").GetComponent<RichLabel>()->text;
    session.Tap(*find("DailyUI/Card/Play").GetComponent<Button>());
    ASSERT_TRUE(waitFor([&] {
        return session.world->activeSceneName() == "GamePlayScene" &&
               GameManager::control != nullptr;
    }));
    session.Frames(120);
    GameManager::control->TakeDamage(1'000'000);
    // The line may be absent or hidden until the refusal arrives, so its text is read last.
    EXPECT_TRUE(waitFor([&] {
        GameObject* line = session.world->FindByName("Canvas")->FindChild(
            "GameOverUI/Card/Scoreboard/Content/Leaderboard/PlayerEntry");
        return line != nullptr && line->activeSelf() &&
               line->GetComponent<RichLabel>()->text.find("only the first run of the day") !=
                   std::string::npos;
    }));
    // Read after the refusal is on screen, when the second run has been dealt with. One row with
    // the first score means the second was neither added nor swapped in.
    auto kept = nlohmann::json::parse(HttpGet(url + "/v1/leaderboards/" + board +
                                              "/entries?first=0&last=4"))["data"]["leaderboard"];
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["score"], score);
    EXPECT_TRUE(nlohmann::json::parse(HttpGet(
        url + "/v1/leaderboards/floeguard_leaderboard/entries"))["data"]["leaderboard"]
                    .empty());

    server.Signal(SIGTERM);
    std::string log = server.Rest();
    EXPECT_EQ(server.ExitCode(), 0) << log;
    std::ifstream secretFile(dir / "daily-secret");
    std::string secret;
    secretFile >> secret;
    // The length shows that a whole secret was read, which gives the search below its meaning.
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows the daily secret";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
