/*
 * Runs a game over against a loopback server that answers score posts with 422 and checks that the
 * board's player line ends up showing the refusal text from the reply. Requests other than score
 * posts get ordinary answers from ServerLike, so only the ranking step fails.
 */
#include <gtest/gtest.h>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Leaderboard.h"
#include "tests/platform/online/OnlineTestSupport.h"
#include "wire/LeaderboardRecords.h"

namespace fg::online {
namespace {

using test::LoopbackHttpServer;

// The game as it runs at game over, against a stand-in for a server newer than the game.
TEST_F(OnlineTest, TheGameOverBoardSaysToUpdateWhenTheServerVerifiesOtherRules) {
    // Declared ahead of the server because the handler captures it by reference, and locals are
    // destroyed in reverse order.
    int signUps = 0;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        if (r.target.find("/scores") != std::string::npos) {
            return LoopbackHttpServer::Answer{
                422, R"({"error":"update the game to rank online","rulesVersions":[2]})"};
        }
        return ServerLike(r, signUps);
    });
    world.services().backend = Client(server.url());
    world.CreateObject("OnlineServices").AddComponent<OnlineLeaderboardController>();
    GameObject& panel = world.CreateObject("Board");
    auto& board = panel.AddComponent<Leaderboard>();
    auto& line = world.CreateObject("PlayerEntry", &panel).AddComponent<RichLabel>();
    board.PlayerEntryText = &line;

    board.GameOver(500, "ib_cat");
    // The whole text is compared, so wording added around the server's message would fail here.
    ASSERT_TRUE(StepUntil([&] { return line.text == "update the game to rank online"; }))
        << line.text;
    EXPECT_TRUE(line.gameObject().activeSelf());
    world.DestroyImmediate(panel);
}

}  // namespace
}  // namespace fg::online
