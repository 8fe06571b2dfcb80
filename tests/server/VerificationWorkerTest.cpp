/*
 * Checks verification by workers that share a PostgreSQL database with the servers instead of
 * sitting inside one. A worker claims a pending submission under a lease, plays it and records the
 * verdict; a run whose lease has run out, or which was given back, can be claimed by another. The
 * tests add rows directly or through an Api, let workers in this process or in a real child
 * process take them, and read the outcome from the store and from the table's own columns.
 * Whatever a verifier captures has to outlive the worker that calls it.
 */
#include "server/Api.h"
#include "server/PostgresStore.h"
#include "server/VerificationWorker.h"

#include "tests/server/ApiAnswer.h"
#include "tests/server/RunFixture.h"
#include "tests/server/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "wire/Base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

namespace fg::server {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A bound for a hung worker, not a timing check: sanitizer builds play runs many times slower.
template <typename Done>
bool WaitFor(Done done, std::chrono::seconds bound = 300s) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Plays nothing: counts the plays of each submission and verifies it.
class CountingVerifier {
  public:
    // The returned function holds this, so the object has to be declared before the workers that
    // call it and destroyed after them.
    VerificationWorker::Verifier Function() {
        return [this](const Submission& submission) {
            // Sleeps outside the lock, so plays on several threads overlap and a run handed out
            // twice has time to show.
            std::this_thread::sleep_for(5ms);
            std::lock_guard lock(mutex_);
            ++plays_[submission.id];
            lastPlay_ = std::chrono::steady_clock::now();
            return SubmissionVerdict{true};
        };
    }
    std::map<std::int64_t, int> Plays() {
        std::lock_guard lock(mutex_);
        return plays_;
    }
    std::chrono::steady_clock::time_point LastPlay() {
        std::lock_guard lock(mutex_);
        return lastPlay_;
    }

  private:
    std::mutex mutex_;
    std::map<std::int64_t, int> plays_;
    std::chrono::steady_clock::time_point lastPlay_{};
};

// Verification workers sharing one PostgreSQL database with the serving processes.
class VerificationWorkerTest : public testing::Test {
  protected:
    void SetUp() override {
        database_.emplace(Engine::Postgresql);
        if (database_->url().empty())
            GTEST_SKIP() << "FG_TEST_POSTGRESQL_URL is not set; ./run test provides a cluster";
        store_ = std::make_unique<PostgresStore>(database_->url(), 4);
    }

    // Writes the row straight to the store, past the Api and its caps. postedAt is 1 for each row,
    // so the order of claims cannot come from the posting time.
    std::int64_t Add(const std::string& address, const std::string& player,
                     std::vector<std::uint8_t> replay = {1, 2, 3}, std::int32_t score = 10,
                     std::int32_t wave = 1, std::string hero = "ib") {
        Submission submission;
        submission.board = "floeguard_leaderboard";
        submission.playerId = player;
        submission.score = score;
        submission.extraData = "{}";
        submission.wave = wave;
        submission.hero = std::move(hero);
        submission.replay = std::move(replay);
        submission.postedAt = 1;
        submission.address = address;
        return store_->AddSubmission(submission);
    }
    Submission::State StateOf(std::int64_t id) { return store_->FindSubmission(id)->state; }
    bool NothingPending() { return store_->CountSubmissions().pending == 0; }
    // One column of a submission's row, as text.
    std::string Column(std::int64_t id, const std::string& column) {
        // A separate connection, opened on first use and kept. Each read runs outside a
        // transaction block and so sees what other processes have committed by then. The column
        // name goes into the SQL as it stands, so it has to be a literal of the test. exec1 throws
        // unless exactly one row matches.
        if (!reader_)
            reader_ = std::make_unique<pqxx::connection>(database_->url());
        return pqxx::nontransaction(*reader_)
            .exec1(fmt::format("SELECT {} FROM submissions WHERE id = {}", column, id))[0]
            .as<std::string>();
    }

    // Members are destroyed in reverse order, so the reader and the store are gone before
    // ScratchDatabase drops the schema.
    std::optional<ScratchDatabase> database_;
    std::unique_ptr<PostgresStore> store_;
    std::unique_ptr<pqxx::connection> reader_;
};

// Addresses take turns first: A, B and C each get one run claimed, ids[0], ids[3] and ids[5]. Only
// A has more, and there a2, who has had no turn yet, goes ahead of a1's ids[1] and ids[4].
TEST_F(VerificationWorkerTest, ClaimsGiveAddressesTurnsThenTheirPlayers) {
    struct Post {
        const char* address;
        const char* player;
    } posts[] = {{"A", "a1"}, {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"A", "a1"}, {"C", "c1"}};
    std::vector<std::int64_t> ids;
    for (const Post& post : posts)
        ids.push_back(Add(post.address, post.player));
    // A's first, B's, C's, then A's other player before a1's second and third.
    std::vector<std::int64_t> expected = {ids[0], ids[3], ids[5], ids[2], ids[1], ids[4]};
    std::vector<std::int64_t> claimed;
    // Nothing is decided or given back and the 60 s leases outlast the loop, so it ends once each
    // row has been claimed.
    while (auto claim = store_->Claim("w", 60s)) {
        EXPECT_EQ(claim->attempts, 1);
        claimed.push_back(claim->id);
    }
    EXPECT_EQ(claimed, expected);
}

TEST_F(VerificationWorkerTest, TwoWorkerProcessesNeverPlayOneRunTwice) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 60; ++i)
        ids.push_back(Add(fmt::format("127.0.0.{}", i % 7), fmt::format("p{}", i % 13)));
    // Each worker with a pool of its own, as a process of its own has.
    PostgresStore other(database_->url(), 4);
    CountingVerifier verifier;
    {
        VerificationWorker first(*store_, *store_, verifier.Function(), {"first", 3});
        VerificationWorker second(other, other, verifier.Function(), {"second", 3});
        ASSERT_TRUE(WaitFor([&] { return NothingPending(); }));
    }
    // Read after the block has destroyed both workers, so a late second play would be counted too.
    std::map<std::int64_t, int> plays = verifier.Plays();
    for (std::int64_t id : ids) {
        EXPECT_EQ(plays[id], 1) << "submission " << id;
        EXPECT_EQ(StateOf(id), Submission::State::Verified);
    }
    EXPECT_EQ(plays.size(), ids.size());
}

TEST_F(VerificationWorkerTest, ALeaseThatRunsOutPassesTheRunToAnotherWorker) {
    std::int64_t id = Add("A", "a1");
    ASSERT_TRUE(store_->Claim("dead", 1500ms));
    auto claimed = std::chrono::steady_clock::now();
    CountingVerifier verifier;
    VerificationWorker worker(*store_, *store_, verifier.Function(), {"alive", 1});
    ASSERT_TRUE(WaitFor([&] { return NothingPending(); }));
    EXPECT_EQ(verifier.Plays()[id], 1);
    // The clock was read after Claim returned, a little later than the lease began. If that took
    // 30 ms, the lease ends 1470 ms after claimed, so a bound of 1400 leaves room for it.
    EXPECT_GE(verifier.LastPlay() - claimed, 1400ms);
    // Attempts count claims, not plays: one by "dead", which played nothing, and one by "alive".
    EXPECT_EQ(Column(id, "attempts"), "2");
}

TEST_F(VerificationWorkerTest, ARunThatKeepsStoppingItsWorkersIsRejectedUnplayed) {
    std::int64_t id = Add("A", "a1");
    // Uses up the attempts: each pass claims the run for 1 ms and lets the lease lapse without a
    // verdict. WaitFor repeats the claim if the previous lease has not run out yet.
    for (int i = 0; i < VerificationWorker::kMaxAttempts; ++i) {
        ASSERT_TRUE(WaitFor([&] { return store_->Claim("dying", 1ms).has_value(); }, 10s));
        std::this_thread::sleep_for(5ms);
    }
    CountingVerifier verifier;
    VerificationWorker worker(*store_, *store_, verifier.Function(), {"alive", 1});
    ASSERT_TRUE(WaitFor([&] { return NothingPending(); }));
    // The worker decides without calling the verifier, so a run that brings down whatever plays it
    // gets no further chance to.
    EXPECT_TRUE(verifier.Plays().empty());
    std::optional<Submission> decided = store_->FindSubmission(id);
    EXPECT_EQ(decided->state, Submission::State::Rejected);
    EXPECT_EQ(decided->reason, "the server could not play the run again");
}

TEST_F(VerificationWorkerTest, AWorkerThatCannotPlayGivesItsRunBack) {
    std::int64_t id = Add("A", "a1");
    std::atomic<int> tries = 0;
    {
        VerificationWorker worker(*store_, *store_,
                                  [&](const Submission&) -> SubmissionVerdict {
                                      ++tries;
                                      throw StoreError("the asset folder lacks art");
                                  },
                                  {"assetless", 1});
        ASSERT_TRUE(WaitFor([&] { return tries > 0; }));
    }
    EXPECT_EQ(StateOf(id), Submission::State::Pending);
    // The run was given back, not left to lapse: with no holder the next claim succeeds at once,
    // without waiting for a lease to end.
    EXPECT_EQ(Column(id, "leased_by"), "");
    auto claim = store_->Claim("next", 60s);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->id, id);
}

// Serving with `--verify workers`: posts wait in the database, and health says whether any
// worker is alive to verify them.
TEST_F(VerificationWorkerTest, HealthAnswers503WhileNoWorkerIsAliveToVerify) {
    // The Api gets a store of its own, as a serving process has, so what it knows of workers that
    // use store_ comes through the database.
    auto served = OpenStore(database_->url(), 4);
    ServerOptions options = TestOptions();
    Api api(*served, options);
    api.VerifyInWorkers(*served->claims(), {1});
    auto health = [&] { return AnswerOf(api, {"GET", "/v1/health", {}, {}, "127.0.0.1", {}, {}}); };

    auto player = wire::ParsePlayerCredentials(
        AnswerOf(api, {"POST", "/v1/players", {}, {}, "127.0.0.1", {}, {}}).body);
    ASSERT_TRUE(player);
    wire::ScorePostDTO post{10, R"({"name": "tuv", "characterCode": "ib"})"};
    post.wave = 1;
    post.replay = wire::EncodeBase64(std::vector<std::uint8_t>{1, 2, 3});
    ApiResponse posted = AnswerOf(api, {"POST",
                                        "/v1/leaderboards/floeguard_leaderboard/scores",
                                        wire::AuthorizationValue(*player),
                                        wire::ToJson(post),
                                        "127.0.0.1",
                                        {},
                                        {}});
    EXPECT_EQ(posted.status, 202u) << posted.body;

    ApiResponse before = health();
    EXPECT_EQ(before.status, 503u);
    EXPECT_NE(before.body.find("no verification worker reported"), std::string::npos)
        << before.body;
    EXPECT_EQ(json::parse(before.body)["verification"]["pending"], 1) << before.body;

    bool canPlay = false;
    std::mutex playable;
    {
        // This verifier never gives a verdict, so health turning 200 below rests on a worker that
        // says it can play, not on runs being decided.
        VerificationWorker worker(
            *store_, *store_,
            [](const Submission&) -> SubmissionVerdict { throw StoreError("not playable here"); },
            {"w", 1, 60s, 0s, [&] {
                 std::lock_guard lock(playable);
                 return canPlay;
             }});
        // A worker without its assets is not alive to verify.
        std::this_thread::sleep_for(200ms);
        // The pause before this check gives the worker time to report itself; asking at once would
        // prove nothing.
        EXPECT_EQ(health().status, 503u);
        {
            std::lock_guard lock(playable);
            canPlay = true;
        }
        ASSERT_TRUE(WaitFor([&] { return health().status == 200u; }, 30s));
        EXPECT_EQ(json::parse(health().body)["verification"]["workers"], 1);
    }
    // A worker that stops takes its line away.
    EXPECT_EQ(health().status, 503u);
}

// The real worker process, killed with SIGKILL while it plays a run: another takes the run up
// once the lease has run out, and verifies it once.
TEST_F(VerificationWorkerTest, AWorkerKilledMidRunLeavesItsRunToAnotherAfterTheLease) {
    RecordedBotRun run = RecordBotRun(7);
    ASSERT_FALSE(run.compressed.empty());
    // Several, so that the worker is still playing one when the kill lands on a busy machine.
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(
            Add("A", fmt::format("a{}", i), run.compressed, run.score, run.wave, run.hero));
    // One thread means that at most one run is held when the kill lands, and a two-second lease
    // keeps the wait for the next worker short.
    auto worker = [&] {
        return std::make_unique<test::ChildProcess>(
            FG_SERVER_EXECUTABLE,
            std::vector<std::string>{"verify", "--database", database_->url(), "--threads", "1",
                                     "--lease-seconds", "2", "--assets", kGameAssets.string()});
    };
    auto held = [&] {  // the pending runs a worker holds, with their leases' ends
        // A decided run fails the test for Pending, and one still waiting its turn has no holder,
        // so what remains is being played or was cut off in the middle.
        std::map<std::int64_t, std::int64_t> leases;
        for (std::int64_t id : ids) {
            if (StateOf(id) == Submission::State::Pending && Column(id, "leased_by") != "")
                leases[id] = std::stoll(Column(id, "lease_until"));
        }
        return leases;
    };
    auto killed = worker();
    ASSERT_TRUE(WaitFor([&] { return !held().empty(); }, 60s));
    killed->Signal(SIGKILL);
    // The dead process is collected first, so held reads rows it can no longer change.
    killed->ExitCode();
    std::map<std::int64_t, std::int64_t> left = held();
    ASSERT_EQ(left.size(), 1u) << "one run was being played when the kill landed";

    auto next = worker();
    ASSERT_TRUE(WaitFor([&] { return NothingPending(); }));
    for (std::int64_t id : ids) {
        EXPECT_EQ(StateOf(id), Submission::State::Verified) << id;
        // The run that was cut off was claimed twice, by the killed worker and by the next. The
        // other three took one claim each, whichever worker played them.
        EXPECT_EQ(Column(id, "attempts"), left.contains(id) ? "2" : "1") << id;
    }
    auto [id, leaseUntil] = *left.begin();
    // A decision before the old lease's end would mean that the next worker took the run too
    // early.
    EXPECT_GE(std::stoll(Column(id, "decided_at")), leaseUntil);
    next->Signal(SIGTERM);
    std::string said = next->Rest();
    EXPECT_EQ(next->ExitCode(), 0) << said;
    EXPECT_NE(said.find("submission " + std::to_string(id) + " verified"), std::string::npos)
        << said;
}

}  // namespace
}  // namespace fg::server
