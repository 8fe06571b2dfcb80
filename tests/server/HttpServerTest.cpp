/*
 * Runs the HTTP server inside the test process over a scratch SQLite store and talks to it through
 * real sockets. The fixture holds store, options, Api and server; a test changes the options first
 * and then calls Start, which hands them to the Api and the server. Stores wrapped around the
 * fixture's own hold a call or make it fail, so that tests can watch the server in mid-request.
 * Raw byte requests are used where a well-behaved client could not send the input or would hide
 * details of the answer.
 */
#include "server/HttpServer.h"

#include "server/VerificationQueue.h"
#include "tests/server/ForwardingStore.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/StoreTestSupport.h"
#include "wire/Base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

namespace fg::server {
namespace {

namespace http = boost::beast::http;
using nlohmann::json;

// Holds sign-ups, or score posts, inside the store until released, so a test can stop the
// server mid-request.
class GatedStore final : public ForwardingStore {
  public:
    using ForwardingStore::ForwardingStore;
    // The first tells the test that a call has reached the store, the second lets that call go on.
    // A promise can be used once, so only one call per store may go through Hold: a second
    // set_value would throw std::future_error.
    std::promise<void> entered, release;
    // Picks what is held: sign-ups when false, score posts when true. Set it before the server
    // starts, since it is a plain bool that the server's threads read.
    bool gateScores = false;

    void AddPlayer(const std::string& id, const std::string& hash, std::int64_t now) override {
        if (!gateScores)
            Hold();
        ForwardingStore::AddPlayer(id, hash, now);
    }
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override {
        if (gateScores)
            Hold();
        return ForwardingStore::SubmitScores(posts);
    }

  private:
    // Blocks the thread that called the store. It signals first, so the test's wait ends only once
    // the call has got here, and the write happens after the release.
    void Hold() {
        entered.set_value();
        release.get_future().wait();
    }
};

// The database fails every score post.
class FailingScoresStore final : public ForwardingStore {
  public:
    using ForwardingStore::ForwardingStore;
    // Sign-ups still reach the wrapped store, so a test can make a valid player before its posts
    // fail.
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>&) override {
        throw StoreError("disk I/O error");
    }
};

class HttpServerTest : public testing::Test {
  protected:
    // Overwrites port, threads and timeout, and takes the other options as the test left them.
    // Port 0 has the system pick a free port, which Port() then reports; the timeout of one second
    // keeps the tests of stalled clients short. A null store means the fixture's own.
    void Start(Store* store = nullptr) {
        options_.port = 0;
        options_.threads = 2;
        options_.timeout = std::chrono::seconds(1);
        api_ = std::make_unique<Api>(store ? *store : *store_, options_);
        server_ = std::make_unique<HttpServer>(*api_, options_);
        server_->Start();
    }
    HttpTestClient Connect() { return HttpTestClient(server_->Port()); }
    // Opens a new connection for each call, so a 200 shows that the server still accepts clients,
    // whatever state the test's own connections are in.
    unsigned Health() { return Connect().Send(http::verb::get, "/v1/health").result_int(); }

    // Members are destroyed in reverse order: the server first, then the Api it was given, then
    // the store and the scratch database under them.
    ScratchDatabase database_{Engine::Sqlite};
    std::unique_ptr<Store> store_ = OpenStore(database_.url(), 1);
    ServerOptions options_ = TestOptions();
    std::unique_ptr<Api> api_;
    std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpServerTest, SignsUpPostsAndReadsOnOneKeptAliveConnection) {
    Start();
    HttpTestClient client = Connect();
    auto signUp = client.Send(http::verb::post, "/v1/players");
    ASSERT_EQ(signUp.result_int(), 201u);
    EXPECT_EQ(signUp[http::field::content_type], "application/json");
    EXPECT_TRUE(signUp.keep_alive());
    auto player = wire::ParsePlayerCredentials(signUp.body());
    ASSERT_TRUE(player);
    EXPECT_GE(player->secret.size(), 32u);  // 128 bits at least, in hex

    auto posted = client.Send(
        http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores",
        wire::ToJson(wire::ScorePostDTO{1234, R"({"name": "tuv", "characterCode": "ib_cat"})"}),
        wire::AuthorizationValue(*player));
    EXPECT_EQ(posted.result_int(), 200u) << posted.body();

    auto page = client.Send(http::verb::get,
                            "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4", {},
                            wire::AuthorizationValue(*player));
    auto parsed = wire::ParseLeaderboardResponse(page.body());
    ASSERT_TRUE(parsed) << page.body();
    ASSERT_EQ(parsed->data.leaderboard.size(), 1u);
    EXPECT_EQ(parsed->data.leaderboard[0].score, 1234);
    EXPECT_EQ(parsed->data.leaderboard[0].data.name, "tuv");
    // The request was signed, so the answer also carries the caller's own entry. It is alone on
    // the board with rank 1: ranks count from 1, while first and last in the query count from 0.
    ASSERT_TRUE(parsed->data.playerEntry);
    EXPECT_EQ(parsed->data.playerEntry->rank, 1);

    // No credentials this time: those sent earlier on this connection do not carry over, and the
    // 401 names the scheme to use.
    auto limited = client.Send(http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores");
    EXPECT_EQ(limited.result_int(), 401u);
    EXPECT_EQ(limited[http::field::www_authenticate], "Bearer");
}

TEST_F(HttpServerTest, AnEntrysReplayComesAsStoredAndANotModifiedAnswerHasNoBodyOrLength) {
    Start();
    // The verifier approves every submission, so the entry appears once the queue has judged it.
    // That is why the post below is answered 202 and not 200 as in the test above.
    VerificationQueue queue(
        *store_->submissions(), [](const Submission&) { return SubmissionVerdict(true); }, {},
        [](const std::string&) {});
    api_->VerifyWith(queue);
    HttpTestClient client = Connect();
    auto player = wire::ParsePlayerCredentials(client.Send(http::verb::post, "/v1/players").body());
    ASSERT_TRUE(player);
    // The length is given because the bytes hold a zero, at which a C string would end. Zero, line
    // break and 0xff together show that the replay is passed on as raw bytes.
    const std::string replay("\x78\x9c\x00\r\n\xff", 6);
    wire::ScorePostDTO post{10, R"({"name": "tuv", "characterCode": "ib"})"};
    post.wave = 1;
    post.replay = wire::EncodeBase64(std::vector<std::uint8_t>(replay.begin(), replay.end()));
    auto posted = client.Send(http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores",
                              wire::ToJson(post), wire::AuthorizationValue(*player));
    ASSERT_EQ(posted.result_int(), 202u) << posted.body();
    // Polls for at least 6000 * 5 ms = 30 s at most tries, as the verdict comes after the post's
    // answer. If it never comes, the check for 200 below fails.
    for (int i = 0; i < 6000 && store_->submissions()->CountSubmissions().pending > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::string target =
        fmt::format("/v1/leaderboards/floeguard_leaderboard/entries/{}/replay", player->playerId);
    auto served = client.Send(http::verb::get, target);
    ASSERT_EQ(served.result_int(), 200u) << served.body();
    EXPECT_EQ(served.body(), replay);
    EXPECT_EQ(served[http::field::content_type], "application/zlib");
    EXPECT_EQ(served[http::field::cache_control], "public, max-age=300");
    const std::string tag(served[http::field::etag]);
    ASSERT_FALSE(tag.empty());

    // The raw bytes show what a parsing client would hide: a 304 must stop at the blank line after
    // its headers. Asking for close lets ReadUntilClosed return as soon as the answer ends.
    client.SendRaw(
        fmt::format("GET {} HTTP/1.1\r\nHost: x\r\nIf-None-Match: {}\r\n"
                    "Connection: close\r\n\r\n",
                    target, tag));
    std::string answer = client.ReadUntilClosed();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 304")) << answer;
    EXPECT_EQ(answer.find("Content-Length"), std::string::npos) << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\n")) << answer;
}

TEST_F(HttpServerTest, MalformedRequestsGetJsonErrorsAndTheServerCarriesOn) {
    // Small enough that the refused body still fits in the socket's buffers.
    options_.maxBodyBytes = 16 * 1024;
    Start();
    struct Case {
        std::string bytes;
        // In the second case the declared 20000 bytes exceed the limit of 16 * 1024 = 16384, hence
        // 413; in the third a header of 9000 bytes is too large, hence 431.
        unsigned status;
    } cases[] = {
        {"NOT HTTP AT ALL\r\n\r\n", 400},
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 20000\r\n\r\n" +
             std::string(20000, 'x'),
         413},
        {"GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'x') + "\r\n\r\n",
         431},
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: nine\r\n\r\n", 400},
        // Read as plain chunked, the gzip bytes would reach the API as if they were the body.
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
         "0\r\n\r\n",
         501},
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: br\r\n\r\n", 501},
    };
    for (const Case& c : cases) {
        HttpTestClient client = Connect();
        client.SendRaw(c.bytes);
        std::string answer = client.ReadUntilClosed();
        EXPECT_TRUE(answer.starts_with(fmt::format("HTTP/1.1 {}", c.status))) << answer;
        EXPECT_NE(answer.find("application/json"), std::string::npos) << answer;
        EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << answer;
        // After a request it could not read, the server cannot tell where the next one begins, so
        // it has to give up this connection. The health check then shows that only this one was
        // lost.
        EXPECT_TRUE(client.closed());
        EXPECT_EQ(Health(), 200u);
    }
}

TEST_F(HttpServerTest, AnHttp10ClientAskingForKeepAliveIsToldItIsKept) {
    Start();
    HttpTestClient client = Connect();
    const std::string request = "GET /v1/health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    // The second round can be answered only if the connection was really kept after the first.
    // HTTP/1.0 closes by default, so the answer must say keep-alive. As nothing closes,
    // ReadUntilClosed comes back after its 300 ms.
    for (int i = 0; i < 2; ++i) {
        client.SendRaw(request);
        std::string answer = client.ReadUntilClosed(std::chrono::milliseconds(300));
        EXPECT_TRUE(answer.starts_with("HTTP/1.0 200")) << answer;
        EXPECT_NE(answer.find("Connection: keep-alive"), std::string::npos) << answer;
        EXPECT_FALSE(client.closed());
    }
    // Without the header the HTTP/1.0 default applies again, and the server closes after this
    // answer although it kept the connection until now.
    client.SendRaw("GET /v1/health HTTP/1.0\r\n\r\n");
    std::string answer = client.ReadUntilClosed();
    EXPECT_TRUE(answer.starts_with("HTTP/1.0 200")) << answer;
    EXPECT_TRUE(client.closed());
}

TEST_F(HttpServerTest, ClosesAConnectionThatStallsMidRequest) {
    Start();
    HttpTestClient client = Connect();
    // The blank line that ends the headers is missing, so the request stays incomplete until the
    // timeout of one second closes the connection without an answer. The bound of 5 s leaves room
    // for a slow machine.
    client.SendRaw("GET /v1/health HTTP/1.1\r\nHost: x\r\n");
    EXPECT_EQ(client.ReadUntilClosed(std::chrono::seconds(5)), "");
    EXPECT_TRUE(client.closed());
}

// Many clients that send one byte a second: none holds a worker, all are cut off when their
// request's time is up however steadily they drip, and others are served all the while.
TEST_F(HttpServerTest, ClientsDrippingOneByteASecondAreCutOffWhileOthersAreServed) {
    Start();
    const std::string request = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<HttpTestClient>> slow;
    // 100 open connections against two server threads: if each waiting connection held a thread,
    // the health checks could not be answered.
    for (int i = 0; i < 100; ++i)
        slow.push_back(std::make_unique<HttpTestClient>(server_->Port()));
    std::vector<bool> cutOff(slow.size(), false);
    // Four rounds send just "GET ", so no request is ever complete. A failed send means that the
    // server has closed that connection, which is then left alone.
    for (std::size_t sent = 0; sent < 4; ++sent) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (!cutOff[i] && !slow[i]->TrySendRaw(request.substr(sent, 1)))
                cutOff[i] = true;
        }
        EXPECT_EQ(Health(), 200u) << "after " << sent << " s";
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // The timeout is 1 s: by now every dripping connection must be closed.
    for (auto& client : slow) {
        EXPECT_EQ(client->ReadUntilClosed(std::chrono::seconds(2)), "");
        EXPECT_TRUE(client->closed());
    }
    EXPECT_EQ(Health(), 200u);
}

// One address signing up as fast as it can gets its quota and then 429s, while a player from
// another address signs up and posts meanwhile.
TEST_F(HttpServerTest, AFloodOfSignUpsFromOneAddressIsRefusedWhileOthersAreServed) {
    // Ten sign-ups per address in an hour: the window is so much longer than the test that no
    // quota should come back during it, and the counts below can be exact.
    options_.signUpsPerAddress = {10, 3600};
    // The test client connects over loopback. Trusting that address as a proxy lets the client
    // pose as several addresses through the last argument of Send.
    options_.trustedProxies = {"127.0.0.1"};
    Start();
    constexpr int kThreads = 4, kEach = 25, kQuota = 10;
    std::atomic<int> created = 0, refused = 0;
    std::vector<std::thread> flood;
    for (int t = 0; t < kThreads; ++t) {
        flood.emplace_back([&] {
            HttpTestClient client = Connect();
            for (int i = 0; i < kEach; ++i) {
                auto answer = client.Send(http::verb::post, "/v1/players", {}, {}, "127.0.0.29");
                if (answer.result_int() == 201)
                    ++created;
                else if (answer.result_int() == 429 && !answer[http::field::retry_after].empty())
                    ++refused;
            }
        });
    }
    HttpTestClient other = Connect();
    auto signedUp = other.Send(http::verb::post, "/v1/players", {}, {}, "127.0.0.24");
    // The joins come before the first ASSERT, because leaving the test with a joinable thread
    // would end the process in std::terminate.
    for (auto& thread : flood)
        thread.join();
    ASSERT_EQ(signedUp.result_int(), 201u);
    auto player = wire::ParsePlayerCredentials(signedUp.body());
    ASSERT_TRUE(player);
    auto posted = other.Send(http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores",
                             R"({"score": 5})", wire::AuthorizationValue(*player), "127.0.0.24");
    EXPECT_EQ(posted.result_int(), 200u);
    // 4 threads with 25 tries each make 100, of which 10 are created and 90 refused. A refusal
    // without Retry-After is not counted and would leave the second sum short.
    EXPECT_EQ(created, kQuota);
    EXPECT_EQ(refused, kThreads * kEach - kQuota);
}

TEST_F(HttpServerTest, StoppingFinishesTheRequestInFlightAndClosesIdleConnections) {
    GatedStore gated(*store_);
    Start(&gated);
    HttpTestClient idle = Connect();
    EXPECT_EQ(idle.Send(http::verb::get, "/v1/health").result_int(), 200u);

    // Needs a thread of its own, as Send returns only with the answer, which the gated store holds
    // back. Waiting for entered before Stop makes sure that the request is really in flight.
    auto signUp = std::async(std::launch::async,
                             [&] { return Connect().Send(http::verb::post, "/v1/players"); });
    gated.entered.get_future().wait();
    server_->Stop();
    // The idle connection closes while the sign-up is still held, so closing it does not depend on
    // the requests in flight.
    EXPECT_EQ(idle.ReadUntilClosed(), "");
    EXPECT_TRUE(idle.closed());
    gated.release.set_value();
    auto answer = signUp.get();
    EXPECT_EQ(answer.result_int(), 201u);
    EXPECT_FALSE(answer.keep_alive());
    server_->Wait();
    EXPECT_TRUE(wire::ParsePlayerCredentials(answer.body()));
}

// A score post waits for its commit off the connection's loop; stopping meanwhile still answers
// it once the commit is done, and a failed commit answers 503.
TEST_F(HttpServerTest, AScorePostWaitingForItsCommitIsAnsweredEvenWhenTheServerStops) {
    GatedStore gated(*store_);
    gated.gateScores = true;
    Start(&gated);
    auto player =
        wire::ParsePlayerCredentials(Connect().Send(http::verb::post, "/v1/players").body());
    ASSERT_TRUE(player);
    auto post = std::async(std::launch::async, [&] {
        return Connect().Send(http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores",
                              R"({"score": 41})", wire::AuthorizationValue(*player));
    });
    gated.entered.get_future().wait();
    EXPECT_EQ(Health(), 200u);  // the loops serve on while the post waits for the disk
    server_->Stop();
    gated.release.set_value();
    auto answer = post.get();
    EXPECT_EQ(answer.result_int(), 200u);
    EXPECT_EQ(json::parse(answer.body()), (json{{"score", 41}, {"rank", 1}}));
    server_->Wait();
    // Read from the store itself and not through the server, to show that the post answered during
    // the stop was really kept.
    EXPECT_EQ(store_->ReadPage("floeguard_leaderboard", 0, 5).size(), 1u);
}

TEST_F(HttpServerTest, AFailedCommitAnswersEveryWaitingPost503) {
    FailingScoresStore failing(*store_);
    Start(&failing);
    auto player =
        wire::ParsePlayerCredentials(Connect().Send(http::verb::post, "/v1/players").body());
    ASSERT_TRUE(player);
    // Eight connections post at once, so that several posts may wait for a commit together. Each
    // must get its own 503, whether or not it shared a batch.
    std::vector<std::future<HttpTestClient::Response>> posts;
    for (int i = 0; i < 8; ++i) {
        posts.push_back(std::async(std::launch::async, [&, i] {
            return Connect().Send(http::verb::post, "/v1/leaderboards/floeguard_leaderboard/scores",
                                  fmt::format(R"({{"score": {}}})", i),
                                  wire::AuthorizationValue(*player));
        }));
    }
    for (auto& post : posts) {
        auto answer = post.get();
        EXPECT_EQ(answer.result_int(), 503u);
        EXPECT_TRUE(json::parse(answer.body()).contains("error"));
    }
    EXPECT_EQ(Health(), 200u);
}

TEST_F(HttpServerTest, RateLimitsByTheAddressATrustedProxyNames) {
    options_.signUpsPerAddress = {1, 60};
    options_.trustedProxies = {"127.0.0.1"};
    Start();
    HttpTestClient client = Connect();
    auto send = [&](std::string forwardedFor) {
        return client.Send(http::verb::post, "/v1/players", {}, {}, forwardedFor).result_int();
    };
    EXPECT_EQ(send("127.0.0.27"), 201u);
    EXPECT_EQ(send("127.0.0.28"), 201u);
    EXPECT_EQ(send("127.0.0.21, 127.0.0.27"), 429u);  // only the proxy's own entry counts
    auto refused = client.Send(http::verb::post, "/v1/players", {}, {}, "127.0.0.28");
    EXPECT_EQ(refused.result_int(), 429u);
    EXPECT_FALSE(refused[http::field::retry_after].empty());
    // A header the client forged comes before the one the proxy adds.
    client.SendRaw(
        "POST /v1/players HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 127.0.0.31\r\n"
        "X-Forwarded-For: 127.0.0.28\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // The address in the last header has spent its quota, so a 429 shows that this one was counted
    // and not the forged first one, which has made no sign-up yet.
    EXPECT_TRUE(client.ReadUntilClosed().starts_with("HTTP/1.1 429"));
}

TEST_F(HttpServerTest, ServesTheGameBesideTheApiAndAnswersCrossOriginCalls) {
    const std::filesystem::path site =
        std::filesystem::temp_directory_path() / ("fg-site-" + std::to_string(::getpid()));
    std::filesystem::create_directories(site);
    // The temporary stream ends with this statement, which flushes and closes the file before the
    // server can be asked for it.
    std::ofstream(site / "index.html") << "<html>";
    options_.webRoot = site.string();
    options_.corsOrigins = {"https://play.example.org"};
    Start();
    struct Case {
        std::string request;
        const char* expected[3];  // lines the answer holds
    };
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         {"HTTP/1.1 200", "Cross-Origin-Embedder-Policy: require-corp", "<html>"}},
        {"GET /v1/health HTTP/1.1\r\nHost: x\r\nOrigin: https://play.example.org\r\n"
         "Connection: close\r\n\r\n",
         {"HTTP/1.1 200", "Access-Control-Allow-Origin: https://play.example.org", "Vary: Origin"}},
        {"OPTIONS /v1/players HTTP/1.1\r\nHost: x\r\nOrigin: https://play.example.org\r\n"
         "Access-Control-Request-Method: POST\r\nConnection: close\r\n\r\n",
         {"HTTP/1.1 204", "Access-Control-Allow-Methods: GET, POST", "Access-Control-Max-Age"}},
        {"GET /missing.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         {"HTTP/1.1 404", "application/json", "error"}},
    };
    for (const Case& c : cases) {
        HttpTestClient client = Connect();
        client.SendRaw(c.request);
        // Every request asks for close, so the whole answer is in hand here, and the expected
        // lines may stand in its headers or its body.
        std::string answer = client.ReadUntilClosed();
        for (const char* line : c.expected) {
            EXPECT_NE(answer.find(line), std::string::npos) << c.request << "\n" << answer;
        }
    }
    std::filesystem::remove_all(site);
}

}  // namespace
}  // namespace fg::server
