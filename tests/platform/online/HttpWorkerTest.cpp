#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/online/HttpWorker.h"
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

}  // namespace
}  // namespace fg::online
