/*
 * Checks how Api answers when its store hangs or cannot be reached. The fixture puts StallingStore
 * between Api and a real SQLite store; the calls it overrides pass a gate that Stall() closes and
 * opens, and Ping() can be made to throw as well. A test sets options_ first, since the Api is
 * built on first use, and then drives it through Call(). The gate is opened again before the Api
 * is torn down.
 */
#include "server/Api.h"

#include "tests/server/ApiAnswer.h"
#include "tests/server/ForwardingStore.h"
#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>

namespace fg::server {
namespace {

using nlohmann::json;

// Every call waits while the database is stalled, as on a stopped PostgreSQL, or fails at once
// while it is unreachable.
class StallingStore final : public ForwardingStore {
  public:
    using ForwardingStore::ForwardingStore;

    // The flag changes under the mutex that Wait() holds while testing it, so a wake-up cannot
    // fall between test and sleep. All waiters are woken, as several calls may be parked at once.
    void Stall(bool stalled) {
        {
            std::lock_guard lock(mutex_);
            stalled_ = stalled;
        }
        resumed_.notify_all();
    }
    // Read by Ping() alone, so it shows in health checks and leaves the other calls working.
    bool unreachable = false;

    void AddPlayer(const std::string& id, const std::string& hash, std::int64_t now) override {
        Wait();
        ForwardingStore::AddPlayer(id, hash, now);
    }
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override {
        Wait();
        return ForwardingStore::SubmitScores(posts);
    }
    std::vector<StoredEntry> ReadPage(const std::string& board, std::int32_t first,
                                      std::int32_t count) override {
        Wait();
        return ForwardingStore::ReadPage(board, first, count);
    }
    void Ping() override {
        Wait();
        if (unreachable)
            throw StoreError("postgresql: cannot connect: connection refused");
        ForwardingStore::Ping();
    }

  private:
    void Wait() {
        std::unique_lock lock(mutex_);
        // Returns at once while the gate is open. Waiting gives up the mutex, which lets
        // Stall(false) get in, and the flag is tested again after a wake-up.
        resumed_.wait(lock, [this] { return !stalled_; });
    }
    std::mutex mutex_;
    std::condition_variable resumed_;
    bool stalled_ = false;
};

class StalledStoreTest : public testing::Test {
  protected:
    // Runs after a failed ASSERT too, so calls still parked in Wait() are let go even when the
    // test ended early.
    void TearDown() override {
        store_.Stall(false);
        api_.reset();
    }
    Api& api() {
        if (!api_)
            api_ = std::make_unique<Api>(store_, options_);
        return *api_;
    }
    ApiResponse Call(std::string_view method, std::string_view target, std::string auth = {},
                     std::string_view body = {}) {
        return AnswerOf(api(), {method, target, auth, body, "127.0.0.11", {}, {}});
    }

    // Declared in order of dependence: store_ refers to *inner_, which is opened on database_, and
    // destruction runs the other way round.
    ScratchDatabase database_{Engine::Sqlite};
    std::unique_ptr<Store> inner_ = OpenStore(database_.url(), 1);
    StallingStore store_{*inner_};
    ServerOptions options_ = TestOptions();
    std::unique_ptr<Api> api_;
};

TEST_F(StalledStoreTest, AStalledDatabaseGets503ByTheDeadlineWhileTheTopPageIsStillServed) {
    options_.storeDeadline = std::chrono::milliseconds(200);
    // Two threads against the 8 stalled calls of the loop below, 4 rounds of a sign-up and a
    // score.
    options_.storeThreads = 2;
    options_.cacheTime = std::chrono::milliseconds(1);  // stale at once: read again each time
    auto player = wire::ParsePlayerCredentials(Call("POST", "/v1/players").body);
    ASSERT_TRUE(player);
    std::string auth = wire::AuthorizationValue(*player);
    const std::string scores = "/v1/leaderboards/floeguard_leaderboard/scores";
    const std::string top = "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4";
    ASSERT_EQ(Call("POST", scores, auth, R"({"score": 40})").status, 200u);
    // Read while the database still answers; these are the rows that have to come back during the
    // stall.
    ApiResponse before = Call("GET", top);
    ASSERT_EQ(before.status, 200u);

    store_.Stall(true);
    // More calls than store threads: the later ones wait for none that is stuck.
    for (int i = 0; i < 4; ++i) {
        ApiResponse signUp = Call("POST", "/v1/players");
        EXPECT_EQ(signUp.status, 503u) << signUp.body;
        EXPECT_NE(signUp.body.find("did not answer within 200 ms"), std::string::npos);
        EXPECT_EQ(Call("POST", scores, auth, R"({"score": 50})").status, 503u);
    }
    ApiResponse health = Call("GET", "/v1/health");
    EXPECT_EQ(health.status, 503u);
    EXPECT_EQ(json::parse(health.body)["status"], "unavailable");
    ApiResponse page = Call("GET", top);
    EXPECT_EQ(page.status, 200u);
    // Compares the rows alone, since the answer also carries a server time, which moves on.
    EXPECT_EQ(json::parse(page.body)["data"]["leaderboard"],
              json::parse(before.body)["data"]["leaderboard"]);

    store_.Stall(false);
    EXPECT_EQ(Call("POST", "/v1/players").status, 201u);
    EXPECT_EQ(Call("GET", "/v1/health").status, 200u);
}

TEST_F(StalledStoreTest, HealthSaysWhatIsWrong) {
    std::vector<std::string> missingAssets;
    struct Case {
        bool unreachable;
        std::vector<std::string> missingAssets;
        unsigned status;
        std::vector<std::string> problems;
    } cases[] = {
        {false, {}, 200, {}},
        {true,
         {},
         503,
         {"the database cannot be reached: postgresql: cannot connect: connection refused"}},
        {false, {"art/"}, 503, {"the verifier cannot play runs: /assets lacks art/"}},
    };
    auto queue = std::make_unique<VerificationQueue>(
        *inner_->submissions(), [](const Submission&) { return false; },
        VerificationQueue::Config{}, nullptr);
    api().VerifyWith(*queue);
    // The lambda reads missingAssets by reference, so each round's assignment reaches the one Api
    // that serves all the cases.
    api().CheckAssetsWith("/assets", [&] { return missingAssets; });
    for (const Case& c : cases) {
        store_.unreachable = c.unreachable;
        missingAssets = c.missingAssets;
        ApiResponse health = Call("GET", "/v1/health");
        EXPECT_EQ(health.status, c.status) << health.body;
        json body = json::parse(health.body);
        EXPECT_EQ(body["status"], c.status == 200 ? "ok" : "unavailable");
        // A healthy answer may leave the list out, which counts as empty here.
        EXPECT_EQ(body.value("problems", std::vector<std::string>{}), c.problems);
    }
    // The Api was given the local queue, which is gone before TearDown() runs, so the Api has to
    // go first.
    api_.reset();
}

}  // namespace
}  // namespace fg::server
