/*
 * Checks the path of a score post from the Api through the submission store and the verification
 * queue to the board, on both storage engines. The fixture owns one Api and one queue over the
 * test's store: a post answered 202 leaves a pending row, the queue hands it to a verifier, and
 * the verdict decides whether the board shows it. Verifiers range from really playing a recorded
 * run to gates that hold verdicts back while the test looks at the store and the health answer.
 * The queue calls back into the Api, so it has to be stopped first.
 */
#include "server/Api.h"
#include "server/VerificationQueue.h"
#include "server/verify/RunVerifier.h"

#include "tests/server/ApiAnswer.h"
#include "tests/server/RunFixture.h"
#include "tests/server/StoreTestSupport.h"
#include "wire/Base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fg::server {
namespace {

using nlohmann::json;

constexpr const char* kBoard = "floeguard_leaderboard";
const std::string kScores = fmt::format("/v1/leaderboards/{}/scores", kBoard);

// A plain function with no captured state, so a test may end while the queue still has runs for
// it.
SubmissionVerdict PlayWithGameAssets(const Submission& submission) {
    return PlaySubmission(submission, kGameAssets);
}

// Score posts as the game makes them, against an Api whose posts wait for a verifier.
class VerificationTest : public StoreTest {
  protected:
    static void SetUpTestSuite() { run_ = new RecordedBotRun(RecordBotRun(7)); }
    static void TearDownTestSuite() { delete run_; }

    // The flood test posts 40 runs from one player and address, which has to stay under the caps
    // set here at 1000. The test of the caps themselves lowers them before Start.
    void SetUp() override {
        StoreTest::SetUp();
        options_.postsPerPlayer = {};
        options_.postsPerAddress = {};
        options_.pendingPerPlayer = options_.pendingPerAddress = 1000;
    }
    // Runs after the test's body has returned, so a verifier still called here must not rely on
    // that body's locals. The queue goes first because its callback uses api_.
    void TearDown() override {
        queue_.reset();
        api_.reset();
    }

    // The Api has to exist before the queue, which may begin with runs left pending in the store
    // and reports decided boards through api_. A second Start needs a Stop in between: assigning
    // api_ would otherwise destroy the Api while the old queue could still call it.
    void Start(VerificationQueue::Verifier verifier, VerificationQueue::Config config = {}) {
        api_ = std::make_unique<Api>(*store_, options_);
        queue_ = std::make_unique<VerificationQueue>(
            *store_->submissions(), std::move(verifier), config,
            [this](const std::string& board) { api_->BoardChanged(board); });
        api_->VerifyWith(*queue_);
    }
    void Stop() {
        queue_.reset();
        api_.reset();
    }

    ApiResponse Call(std::string_view method, std::string_view target, std::string auth = {},
                     std::string_view body = {}, std::string address = "127.0.0.11") {
        return AnswerOf(*api_, {method, target, auth, body, std::move(address), {}, {}});
    }
    std::string SignUp(std::string address = "127.0.0.11") {
        auto player =
            wire::ParsePlayerCredentials(Call("POST", "/v1/players", {}, {}, address).body);
        EXPECT_TRUE(player);
        return player ? wire::AuthorizationValue(*player) : std::string();
    }
    // The run's own post, or the same replay with another claim.
    ApiResponse Post(const std::string& player, std::int32_t score, std::int32_t wave,
                     const std::string& hero, const std::vector<std::uint8_t>& replay,
                     std::string address = "127.0.0.11") {
        wire::ScorePostDTO post{score,
                                fmt::format(R"({{"name": "tuv", "characterCode": "{}"}})", hero)};
        // An empty replay leaves wave and replay unset, which makes the post an unverified one
        // instead of a run to be played.
        if (!replay.empty()) {
            post.wave = wave;
            post.replay = wire::EncodeBase64(replay);
        }
        return Call("POST", kScores, player, wire::ToJson(post), std::move(address));
    }
    ApiResponse PostHonest(const std::string& player) {
        return Post(player, run_->score, run_->wave, run_->hero, run_->compressed);
    }
    // "score:verification" per row of the board's top.
    std::vector<std::string> Board() {
        // Reads through the Api and not the store, so the tests see what a client is answered. A
        // row without a verification field reads as, for example, "70:-".
        json page = json::parse(
            Call("GET", fmt::format("/v1/leaderboards/{}/entries?first=0&last=9", kBoard)).body);
        std::vector<std::string> rows;
        for (const json& entry : page["data"]["leaderboard"])
            rows.push_back(fmt::format("{}:{}", entry["score"].get<int>(),
                                       entry.value("verification", std::string("-"))));
        return rows;
    }
    // A bound for a hung queue, not a timing check: sanitizer builds on a busy machine replay
    // a run many times slower than a release build.
    template <typename Done>
    static bool WaitFor(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool WaitUntilNothingPending() {
        // Both counts are needed: the store's covers runs still without a verdict, the queue's a
        // verifier call not yet finished.
        return WaitFor([&] {
            return store_->submissions()->CountSubmissions().pending == 0 &&
                   queue_->Stats().playing == 0;
        });
    }
    json Health() { return json::parse(Call("GET", "/v1/health").body)["verification"]; }

    static RecordedBotRun* run_;
    ServerOptions options_ = TestOptions();
    std::unique_ptr<Api> api_;
    std::unique_ptr<VerificationQueue> queue_;
};
RecordedBotRun* VerificationTest::run_ = nullptr;

// Three altered claims, each posted by two players, give 3 * 2 = 6 rejections. All carry the
// genuine replay, so only the comparison of the claim with the replayed run can turn them down.
// The honest player's verified row has to survive their own rejected posts too.
TEST_P(VerificationTest, AnHonestRunRanksOnceVerifiedAndAChangedClaimChangesNothing) {
    Start(PlayWithGameAssets);
    std::string honest = SignUp(), cheat = SignUp();
    ApiResponse pending = PostHonest(honest);
    EXPECT_EQ(pending.status, 202u);
    EXPECT_EQ(json::parse(pending.body)["state"], "pending");
    ASSERT_TRUE(WaitUntilNothingPending());
    const std::vector<std::string> verified = {fmt::format("{}:verified", run_->score)};
    EXPECT_EQ(Board(), verified);

    for (auto [score, wave, hero] : {std::tuple{run_->score + 500, run_->wave, run_->hero},
                                     std::tuple{run_->score, run_->wave + 1, run_->hero},
                                     std::tuple{run_->score, run_->wave, std::string("pf")}}) {
        for (const std::string& player : {honest, cheat})
            EXPECT_EQ(Post(player, score, wave, hero, run_->compressed).status, 202u);
    }
    ASSERT_TRUE(WaitUntilNothingPending());
    EXPECT_EQ(Board(), verified);
    SubmissionCounts counts = store_->submissions()->CountSubmissions();
    EXPECT_EQ(counts.verified, 1);
    EXPECT_EQ(counts.rejected, 6);
    EXPECT_EQ(Health()["verified"], 1);
    EXPECT_EQ(Health()["rejected"], 6);
}

// A verifier whose skeletons went away would play a different run: it gives no verdict, the
// post stays pending and health answers 503, until the files are back.
TEST_P(VerificationTest, WhileItsAssetsAreIncompleteARunStaysPendingAndHealthSaysSo) {
    namespace fs = std::filesystem;
    // The process id keeps tests in parallel processes apart. A leftover folder is removed first,
    // since a recursive copy fails on files that already exist.
    const fs::path assets =
        fs::temp_directory_path() / ("fg-verify-assets-" + std::to_string(getpid()));
    fs::remove_all(assets);
    fs::copy(kGameAssets, assets, fs::copy_options::recursive);
    const fs::path skeleton = assets / "skeletons/hero.json";
    fs::rename(skeleton, assets / "hero.json.away");
    Start([&](const Submission& submission) { return PlaySubmission(submission, assets); });
    api_->CheckAssetsWith(assets, [&] { return MissingVerifierAssets(assets); });

    EXPECT_EQ(PostHonest(SignUp()).status, 202u);
    // The failed try sends the queue back to the store for it.
    ASSERT_TRUE(WaitFor([&] { return Health()["backlog"] == true; }));
    SubmissionCounts counts = store_->submissions()->CountSubmissions();
    EXPECT_EQ(counts.pending, 1);
    EXPECT_EQ(counts.verified + counts.rejected, 0);
    ApiResponse unwell = Call("GET", "/v1/health");
    EXPECT_EQ(unwell.status, 503u);  // a load balancer routes around it
    json health = json::parse(unwell.body);
    EXPECT_EQ(health["status"], "unavailable");
    EXPECT_EQ(health["assets"]["missing"], json::array({"skeletons/hero.json"}));

    // No new post follows, so the verdict awaited next can only come from the queue trying the
    // waiting run again.
    fs::rename(assets / "hero.json.away", skeleton);
    ASSERT_TRUE(WaitUntilNothingPending());
    EXPECT_EQ(store_->submissions()->CountSubmissions().verified, 1);
    EXPECT_EQ(json::parse(Call("GET", "/v1/health").body)["status"], "ok");
    // The queue is stopped before the folder it plays from is deleted and before assets, which the
    // verifier holds by reference, goes out of scope.
    Stop();
    fs::remove_all(assets);
}

// The setting counts at the time of the post: the 60 posted while showUnverified is false stays
// off the board even after it is turned on, and the 70 posted with it on is listed. Both are
// answered "unverified" either way.
TEST_P(VerificationTest, PostsWithoutAReplayRankOnlyWhenTheServerIsToldToShowThem) {
    for (bool show : {false, true}) {
        options_.showUnverified = show;
        Start(PlayWithGameAssets);
        std::string player = SignUp();
        ApiResponse answer = Post(player, show ? 70 : 60, 0, "ib", {});
        EXPECT_EQ(json::parse(answer.body)["state"], "unverified");
        Stop();
    }
    options_.showUnverified = true;
    Start(PlayWithGameAssets);
    EXPECT_EQ(Board(), std::vector<std::string>{"70:unverified"});
    EXPECT_EQ(Call("POST", kScores, SignUp(), R"({"score": 5, "replay": "not base64!"})").status,
              400u);
}

// The config {1, 4} lets one run be played and four be queued, so 35 of the 40 wait only in the
// store, which health reports as a backlog. Once the gate opens they are fetched too: the even
// scores 2 to 40 give 20 verified, the odd ones 1 to 39 give 20 rejected, and the board shows the
// player's best, 40.
TEST_P(VerificationTest, AFloodFillsTheQueueWhilePostsAreStillAnsweredAtOnce) {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // Even scores are honest; nothing is decided until the gate opens.
    Start(
        [&](const Submission& submission) {
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return open; });
            return submission.score % 2 == 0;
        },
        {1, 4});
    std::string player = SignUp();
    ASSERT_EQ(Post(player, 1, 1, "ib", {1, 2, 3}).status, 202u);
    // The first run has to be inside the verifier before the flood, or the queued count below
    // would depend on timing.
    ASSERT_TRUE(WaitFor([&] { return Health()["playing"] == 1; }));
    for (int score = 2; score <= 40; ++score)
        ASSERT_EQ(Post(player, score, 1, "ib", {1, 2, 3}).status, 202u) << score;
    json health = Health();
    EXPECT_EQ(health["queued"], 4);
    EXPECT_EQ(health["backlog"], true);
    EXPECT_EQ(store_->submissions()->CountSubmissions().pending, 40);
    {
        // Changed under the mutex, so the verifier cannot check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    ASSERT_TRUE(WaitUntilNothingPending());
    SubmissionCounts counts = store_->submissions()->CountSubmissions();
    EXPECT_EQ(counts.verified, 20);
    EXPECT_EQ(counts.rejected, 20);
    EXPECT_EQ(Board(), std::vector<std::string>{"40:verified"});
    EXPECT_EQ(Health()["backlog"], false);
}

// Each player, and each address, has a bounded number of runs waiting; a player can follow
// their own, and only their own, to its verdict.
TEST_P(VerificationTest, PendingRunsAreCappedPerPlayerAndAddressAndTheirPlayersFollowThem) {
    options_.pendingPerPlayer = 2;
    options_.pendingPerAddress = 3;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // The return type is spelled out because the two returns differ: a plain true, and a verdict
    // with a reason.
    Start([&](const Submission& submission) -> SubmissionVerdict {
        std::unique_lock lock(mutex);
        // Bounded, so that a test failing before it opens the gate still stops its queue.
        opened.wait_for(lock, std::chrono::seconds(60), [&] { return open; });
        if (submission.score % 2 == 0)
            return true;
        return {false, "played again, the run ended with another score"};
    });
    const std::string home = "127.0.0.11", away = "127.0.0.12";
    std::string a = SignUp(home), b = SignUp(home), c = SignUp(away);
    auto post = [&](const std::string& player, int score, const std::string& address) {
        return Post(player, score, 1, "ib", {1, 2, 3}, address);
    };
    // In order: a fills both places with 2 and 3, so 4 is refused. b's 6 is the third run from
    // home, so 8 is refused though b has only one waiting. c's 10 comes from away, where nothing
    // is waiting yet.
    struct Case {
        const std::string& player;
        int score;
        const std::string& address;
        unsigned status;
    } cases[] = {
        {a, 2, home, 202},  {a, 3, home, 202}, {a, 4, home, 429},  // a's own cap
        {b, 6, home, 202},  {b, 8, home, 429},                     // the address's cap
        {c, 10, away, 202},
    };
    std::vector<std::int64_t> accepted;
    for (const Case& c : cases) {
        ApiResponse answer = post(c.player, c.score, c.address);
        EXPECT_EQ(answer.status, c.status) << c.score << " " << answer.body;
        if (answer.status == 429)
            EXPECT_TRUE(answer.retryAfterSeconds);
        else if (answer.status == 202)
            accepted.push_back(json::parse(answer.body)["submission"]);
    }
    // Four posts should have been accepted, with the scores 2, 3, 6 and 10. Resizing keeps the
    // indexes below valid even if a check above failed and fewer came back.
    accepted.resize(4);
    auto state = [&](const std::string& player, std::int64_t id) {
        ApiResponse answer = Call("GET", fmt::format("/v1/submissions/{}", id), player);
        return answer.status == 200 ? json::parse(answer.body) : json{{"status", answer.status}};
    };
    EXPECT_EQ(state(a, accepted[0])["state"], "pending");
    // Another player's run is answered exactly like an id that does not exist, so the answer does
    // not reveal that the run is there.
    EXPECT_EQ(state(b, accepted[0]), (json{{"status", 404}}));
    EXPECT_EQ(state(a, 999999), (json{{"status", 404}}));
    EXPECT_EQ(Call("GET", fmt::format("/v1/submissions/{}", accepted[0])).status, 401u);
    EXPECT_EQ(Call("GET", "/v1/submissions/x1", a).status, 400u);
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    ASSERT_TRUE(WaitUntilNothingPending());
    EXPECT_EQ(state(a, accepted[0])["state"], "verified");
    json rejected = state(a, accepted[1]);
    EXPECT_EQ(rejected["state"], "rejected");
    EXPECT_EQ(rejected["reason"], "played again, the run ended with another score");
    // Decided runs free their places.
    EXPECT_EQ(post(a, 12, home).status, 202u);
    // Its verdict too, before the verifier's locals above go out of scope.
    EXPECT_TRUE(WaitUntilNothingPending());
}

// Of two equal scores, the one posted first ranks first, even when the other is verified first.
TEST_P(VerificationTest, EqualVerifiedScoresRankInTheOrderTheyWerePosted) {
    std::mutex mutex;
    std::condition_variable decided;
    std::string first;
    bool secondDecided = false;
    Start(
        [&](const Submission& submission) -> SubmissionVerdict {
            // The run of player a waits here until b's has been decided. That needs the 2 in the
            // config below: with a single run played at a time, a's would block b's.
            std::unique_lock lock(mutex);
            if (submission.playerId == first)
                decided.wait_for(lock, std::chrono::seconds(60), [&] { return secondDecided; });
            return true;
        },
        {2, 16});
    std::string a = SignUp(), b = SignUp();
    // Cuts the player id out of the authorization value, the text between the first space and the
    // first colon: in "X ab:cd" these stand at 1 and 4, so substr(2, 2) gives "ab". It is set
    // before either post, so no verifier call can be reading it yet.
    first = a.substr(a.find(' ') + 1, a.find(':') - a.find(' ') - 1);
    ASSERT_EQ(Post(a, 500, 1, "ib", {1}).status, 202u);
    ASSERT_EQ(Post(b, 500, 1, "ib", {2}).status, 202u);
    ASSERT_TRUE(WaitFor([&] { return Board().size() == 1; }));  // b's, verified first
    {
        std::lock_guard lock(mutex);
        secondDecided = true;
    }
    decided.notify_all();
    ASSERT_TRUE(WaitUntilNothingPending());
    json page = json::parse(
        Call("GET", fmt::format("/v1/leaderboards/{}/entries?first=0&last=9", kBoard)).body);
    ASSERT_EQ(page["data"]["leaderboard"].size(), 2u);
    EXPECT_EQ(page["data"]["leaderboard"][0]["playerId"], first);
}

// A post of rules this server does not play is told at once what to do about it.
TEST_P(VerificationTest, APostOfOtherRulesIsToldToUpdateTheGame) {
    Start(PlayWithGameAssets);
    api_->VerifyWith(*queue_, {1});
    std::string player = SignUp();
    wire::ScorePostDTO post{5, R"({"name": "tuv", "characterCode": "ib"})", 1, "eJwDAAAAAAE=", 2};
    ApiResponse refused = Call("POST", kScores, player, wire::ToJson(post));
    EXPECT_EQ(refused.status, 422u);
    EXPECT_EQ(json::parse(refused.body)["error"], "update the game to rank online");
    EXPECT_EQ(Health()["rulesVersions"], json::array({1}));
    // Only the rules field changes, so it alone accounts for the refusal above.
    post.rules = 1;
    EXPECT_EQ(Call("POST", kScores, player, wire::ToJson(post)).status, 202u);
}

TEST_P(VerificationTest, PostsLeftPendingAtAStopAreVerifiedAfterTheRestart) {
    // The first server goes down before it decides anything.
    Start([](const Submission&) -> bool { throw StoreError("going down"); });
    std::string honest = SignUp(), cheat = SignUp();
    EXPECT_EQ(PostHonest(honest).status, 202u);
    EXPECT_EQ(Post(cheat, run_->score * 2, run_->wave, run_->hero, run_->compressed).status, 202u);
    // The Api and the queue were built on the store that Reopen destroys, so they have to go
    // first.
    Stop();
    Reopen();
    EXPECT_EQ(store_->submissions()->CountSubmissions().pending, 2);

    // No post follows the restart, so the new queue has to find both runs in the store by itself.
    // The doubled score is rejected and the honest one ranks.
    Start(PlayWithGameAssets);
    ASSERT_TRUE(WaitUntilNothingPending());
    EXPECT_EQ(Board(), std::vector<std::string>{fmt::format("{}:verified", run_->score)});
    EXPECT_EQ(store_->submissions()->CountSubmissions().rejected, 1);
}

// Works on the store directly, with two identical rows of which only one is decided. The cutoff is
// exclusive: a replay decided at 1000 survives ForgetReplays(1000) and goes with 1001. That the
// second call returns 1 also shows that the later Decide at 1500 did not move the time of the
// decision.
TEST_P(VerificationTest, DecidedReplaysAreDroppedAfterTheirTimeAndPendingOnesKept) {
    SubmissionStore& submissions = *store_->submissions();
    Submission submission{0, kBoard, "p", 10, "{}", 1, "ib", {1, 2, 3}, {}, 0, "", "", 0};
    std::int64_t decided = submissions.AddSubmission(submission);
    std::int64_t pending = submissions.AddSubmission(submission);
    submissions.Decide(decided, false, 1000);
    submissions.Decide(decided, true, 1500);  // a decided one stays as it was
    EXPECT_EQ(submissions.ForgetReplays(1000), 0);
    EXPECT_EQ(submissions.ForgetReplays(1001), 1);
    EXPECT_TRUE(submissions.FindSubmission(decided)->replay.empty());
    EXPECT_EQ(submissions.FindSubmission(decided)->state, Submission::State::Rejected);
    EXPECT_EQ(submissions.FindSubmission(pending)->replay, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(submissions.CountSubmissions().replayBytes, 3);
    EXPECT_TRUE(store_->ReadPage(kBoard, 0, 5).empty());
}

FG_INSTANTIATE_FOR_EACH_ENGINE(VerificationTest);

}  // namespace
}  // namespace fg::server
