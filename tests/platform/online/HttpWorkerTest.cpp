#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/online/HttpWorker.h"
#include "tests/backend/OnlineTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fg::online {
namespace {

using test::LoopbackHttpServer;

// A headless run hands over its last requests (the score, the analytics batch) and ends at
// once; the worker's end must still send them. Each worker here is ended while its thread is
// busy with the answer to an earlier request, the moment a request handed over just before the
// end used to be dropped.
TEST(HttpWorker, EndingSendsEveryRequestHandedOverBeforeIt) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Answer{200, "{}"};
    });
    auto mainThread = std::make_shared<MainThreadQueue>();
    HttpTimeouts timeouts;
    timeouts.shutdownGrace = std::chrono::milliseconds(2000);
    constexpr int kWorkers = 60;
    for (int i = 0; i < kWorkers; ++i) {
        HttpWorker worker(mainThread, timeouts);
        bool answered = false;
        worker.Send({"POST", server.url() + "/first", {}, "{}"},
                    [&](const HttpResponse&) { answered = true; });
        while (!answered) {
            mainThread->RunPending();
        }
        worker.Send({"POST", server.url() + "/last", {}, "{}"}, nullptr);
    }
    ASSERT_TRUE(server.WaitForAnswered(2 * kWorkers));
    int last = 0;
    for (const auto& request : server.requests()) {
        last += request.target == "/last";
    }
    EXPECT_EQ(last, kWorkers);
}

// The run's score posted at game over while the sign-in is still on its way: the launch's end
// waits for the sign-in's answer and hands the score to the worker, which sends it as it ends.
TEST_F(OnlineTest, AScorePostedWhileTheSignInIsUnderWayIsSentWhenTheLaunchEnds) {
    int signUps = 0;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        auto answer = ServerLike(r, signUps);
        if (r.target == "/v1/players") {
            answer.delay = std::chrono::milliseconds(150);
        }
        return answer;
    });
    {
        auto client = Client(server.url());
        client->PostScore("floeguard_leaderboard", 1234, R"({"name": "tuv"})", {}, {});
        client->SettleSignIn();
    }
    ASSERT_TRUE(server.WaitForAnswered(2));
    EXPECT_EQ(server.requests().back().target, "/v1/leaderboards/floeguard_leaderboard/scores");
}

}  // namespace
}  // namespace fg::online
