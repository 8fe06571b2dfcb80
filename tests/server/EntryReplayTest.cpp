/*
 * Tests the endpoint that hands out the replay behind a leaderboard entry, and the retention that
 * later drops such replays. A test sets options_ first and then calls Start, which builds the Api
 * and, if asked, the verification queue. Runs are posted through the Api, waited for until no
 * submission is pending, and then fetched by board and player. The last test works on the
 * SubmissionStore directly, where it can choose the decision times itself.
 */
#include "server/Api.h"
#include "server/RecordStore.h"
#include "server/VerificationQueue.h"

#include "tests/server/ApiAnswer.h"
#include "tests/server/StoreTestSupport.h"
#include "wire/Base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace fg::server {
namespace {

using nlohmann::json;

constexpr const char* kBoard = "floeguard_leaderboard";

std::string ReplayPath(std::string_view board, std::string_view player) {
    return fmt::format("/v1/leaderboards/{}/entries/{}/replay", board, player);
}

std::string HeaderOf(const ApiResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name)
            return value;
    }
    return {};
}

// An Api whose verifier passes every run, so that any bytes posted as a replay make an entry.
class EntryReplayTest : public StoreTest {
  protected:
    // The empty limits let a test sign up and post for many players from the one address that Call
    // uses. Unverified runs are shown so that a run posted without a replay can still make an
    // entry.
    void SetUp() override {
        StoreTest::SetUp();
        options_.postsPerPlayer = {};
        options_.postsPerAddress = {};
        options_.signUpsPerAddress = {};
        options_.showUnverified = true;
    }
    void TearDown() override {
        // The queue's callback reaches into api_, so the queue goes first.
        queue_.reset();
        api_.reset();
    }
    // Kept apart from SetUp so that a test can change options_ before the Api is built from them.
    // With verify false there is no queue and the Api runs without verification.
    void Start(bool verify = true) {
        api_ = std::make_unique<Api>(*store_, options_);
        if (!verify)
            return;
        queue_ = std::make_unique<VerificationQueue>(
            *store_->submissions(), [](const Submission&) { return SubmissionVerdict(true); },
            VerificationQueue::Config{},
            [this](const std::string& board) { api_->BoardChanged(board); });
        api_->VerifyWith(*queue_);
    }
    ApiResponse Call(std::string_view method, const std::string& target, std::string auth = {},
                     std::string_view body = {}, std::string_view ifNoneMatch = {}) {
        return AnswerOf(*api_, {method, target, auth, body, "127.0.0.12", {}, ifNoneMatch});
    }
    // Signs up; returns the player's id and its Authorization value.
    std::pair<std::string, std::string> SignUp() {
        auto player = wire::ParsePlayerCredentials(Call("POST", "/v1/players").body);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(player);
        if (!player)
            return {};
        return {player->playerId, wire::AuthorizationValue(*player)};
    }
    // Posts a run and waits for its verdict; an empty replay posts it unverified.
    void PostRun(const std::string& auth, std::int32_t score,
                 const std::vector<std::uint8_t>& replay) {
        wire::ScorePostDTO post{score, R"({"name": "tuv", "characterCode": "ib"})"};
        if (!replay.empty()) {
            post.wave = 3;
            post.replay = wire::EncodeBase64(replay);
        }
        ApiResponse answer = Call("POST", fmt::format("/v1/leaderboards/{}/scores", kBoard), auth,
                                  wire::ToJson(post));
        ASSERT_LT(answer.status, 300u) << answer.body;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (store_->submissions()->CountSubmissions().pending > 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ServerOptions options_ = TestOptions();
    std::unique_ptr<Api> api_;
    std::unique_ptr<VerificationQueue> queue_;
};

TEST_P(EntryReplayTest, ServesTheStoredBytesWithCachingHeaders) {
    Start();
    auto [player, auth] = SignUp();
    // The zero byte in the middle would cut the body short if it were handled as a C string on the
    // way.
    const std::vector<std::uint8_t> first = {0x78, 0x9c, 0x00, 0xff, 0x10};
    PostRun(auth, 100, first);

    ApiResponse served = Call("GET", ReplayPath(kBoard, player));
    ASSERT_EQ(served.status, 200u) << served.body;
    EXPECT_EQ(served.body, std::string(first.begin(), first.end()));
    EXPECT_EQ(HeaderOf(served, "Content-Type"), "application/zlib");
    EXPECT_EQ(HeaderOf(served, "Cache-Control"), "public, max-age=300");
    const std::string tag = HeaderOf(served, "ETag");
    ASSERT_FALSE(tag.empty());

    // An If-None-Match that covers the current tag gives 304 without a body: the tag itself, its
    // weak form, a list holding it, or the star. A tag that does not match gives the full 200, and
    // the ETag is sent in both cases.
    struct Conditional {
        std::string ifNoneMatch;
        unsigned status;
    };
    for (const Conditional& c : std::vector<Conditional>{{tag, 304},
                                                         {"W/" + tag, 304},
                                                         {"\"other\", " + tag, 304},
                                                         {"*", 304},
                                                         {"\"other\"", 200}}) {
        ApiResponse answer = Call("GET", ReplayPath(kBoard, player), {}, {}, c.ifNoneMatch);
        EXPECT_EQ(answer.status, c.status) << c.ifNoneMatch;
        EXPECT_EQ(answer.body.empty(), c.status == 304) << c.ifNoneMatch;
        EXPECT_EQ(HeaderOf(answer, "ETag"), tag);
    }

    // A lower run leaves the entry and its replay; a better one replaces both.
    PostRun(auth, 50, {1, 2, 3});
    // 50 does not beat 100, so the old tag still matches. After the run of 200 the same tag is
    // stale and the new bytes are sent.
    EXPECT_EQ(Call("GET", ReplayPath(kBoard, player), {}, {}, tag).status, 304u);
    const std::vector<std::uint8_t> better = {9, 8, 7, 6};
    PostRun(auth, 200, better);
    ApiResponse replaced = Call("GET", ReplayPath(kBoard, player), {}, {}, tag);
    EXPECT_EQ(replaced.status, 200u);
    EXPECT_EQ(replaced.body, std::string(better.begin(), better.end()));
    EXPECT_NE(HeaderOf(replaced, "ETag"), tag);
}

TEST_P(EntryReplayTest, RefusesWhatItCannotServe) {
    Start();
    auto [verified, verifiedAuth] = SignUp();
    auto [unverified, unverifiedAuth] = SignUp();
    auto [forgotten, forgottenAuth] = SignUp();
    PostRun(verifiedAuth, 5000, {1, 2});
    PostRun(unverifiedAuth, 90, {});
    // Together with the run of 5000 these fill the kept top and leave one over, so the run of 80
    // falls below it. Its entry remains, which is why its replay answers 410, gone, and not the
    // 404 of an entry that had none.
    for (int i = 0; i < kKeptTopReplays; ++i) {
        auto [other, otherAuth] = SignUp();
        PostRun(otherAuth, 1000 + i, {3});
    }
    PostRun(forgottenAuth, 80, {4});
    // Past its time and out of the top: its replay goes.
    auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
    store_->submissions()->ForgetReplays(
        std::chrono::duration_cast<std::chrono::milliseconds>(later.time_since_epoch()).count());

    struct Case {
        std::string method;
        std::string target;
        unsigned status;
    };
    for (const Case& c : std::vector<Case>{
             {"GET", ReplayPath("no_such_board", verified), 404},
             {"GET", ReplayPath(kBoard, "no-such-player"), 404},
             {"GET", ReplayPath(kBoard, ""), 404},
             {"GET", ReplayPath(kBoard, unverified), 404},
             {"GET", ReplayPath(kBoard, forgotten), 410},
             {"POST", ReplayPath(kBoard, verified), 405},
             {"GET", ReplayPath(kBoard, verified) + "?x=1", 200},
         }) {
        ApiResponse answer = Call(c.method, c.target);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target << " " << answer.body;
        // Refusals carry a JSON error text; the 405 is left out of this check.
        if (answer.status >= 400 && answer.status != 405) {
            EXPECT_TRUE(json::parse(answer.body).contains("error")) << c.target;
        }
    }
}

TEST_P(EntryReplayTest, ABoardWithoutVerificationKeepsNoReplays) {
    Start(false);
    auto [player, auth] = SignUp();
    PostRun(auth, 100, {});
    ApiResponse answer = Call("GET", ReplayPath(kBoard, player));
    EXPECT_EQ(answer.status, 404u);
    EXPECT_NE(answer.body.find("keeps no replays"), std::string::npos) << answer.body;
}

TEST_P(EntryReplayTest, DownloadsAreRateLimitedPerAddress) {
    // Two requests are allowed here. The 404 for an unknown player uses up the second, so the
    // third is refused though its replay exists, and the refusal says when to try again.
    options_.replaysPerAddress = {2, 60};
    Start();
    auto [player, auth] = SignUp();
    PostRun(auth, 100, {1});
    EXPECT_EQ(Call("GET", ReplayPath(kBoard, player)).status, 200u);
    EXPECT_EQ(Call("GET", ReplayPath(kBoard, "anyone")).status, 404u);
    ApiResponse refused = Call("GET", ReplayPath(kBoard, player));
    EXPECT_EQ(refused.status, 429u);
    EXPECT_TRUE(refused.retryAfterSeconds);
}

// The best entries stay watchable past the retention; below them, and the runs an entry no
// longer shows, go.
TEST_P(EntryReplayTest, TheTopEntriesKeepTheirReplaysPastTheRetention) {
    SubmissionStore& submissions = *store_->submissions();
    auto add = [&](const std::string& player, std::int32_t score) {
        Submission run{0, kBoard, player, score, "{}", 1, "ib", {7}, {}, 0, "", "", 0};
        std::int64_t id = submissions.AddSubmission(run);
        submissions.Decide(id, true, 1000);
        return id;
    };
    std::int64_t replaced = add("p0", 5);  // p0's first run, bettered below
    for (int i = 0; i < kKeptTopReplays + 2; ++i)
        add(fmt::format("p{}", i), 10 + i);
    std::int64_t rejected =
        submissions.AddSubmission({0, kBoard, "p0", 9999, "{}", 1, "ib", {7}, {}, 0, "", "", 0});
    submissions.Decide(rejected, false, 1000);

    // A run decided exactly at the cutoff is kept; only earlier ones can lose their replay.
    EXPECT_EQ(submissions.ForgetReplays(1000), 0);  // within the retention: all kept
    // The four are p0's replaced run of 5, the rejected run of 9999, and the entries of p0 and p1
    // with 10 and 11. With kKeptTopReplays + 2 entries, just these two lowest fall out of the top;
    // the rejected score makes no entry and pushes nobody down.
    EXPECT_EQ(submissions.ForgetReplays(2000), 4);
    EXPECT_TRUE(submissions.FindSubmission(replaced)->replay.empty());
    EXPECT_TRUE(submissions.FindSubmission(rejected)->replay.empty());
    for (int i = 0; i < kKeptTopReplays + 2; ++i) {
        // The entry's run is still found after its replay is gone; only the bytes are empty.
        auto run = submissions.FindEntrySubmission(kBoard, fmt::format("p{}", i));
        ASSERT_TRUE(run) << i;
        EXPECT_EQ(run->replay.empty(), i < 2) << i;
    }
    EXPECT_FALSE(submissions.FindEntrySubmission(kBoard, "nobody"));
    EXPECT_FALSE(submissions.FindEntrySubmission("other_board", "p5"));
    // A banned player's entry is shown nowhere, so its run is not served either.
    store_->AddPlayer("p101", "hash", 0);
    // The ban goes through a second store opened on the same database, so the lookup below has to
    // see a change that its own store did not make.
    ASSERT_TRUE(OpenRecordStore(database_->url(), 1)->admin().Ban("p101", 3000).changed);
    EXPECT_FALSE(submissions.FindEntrySubmission(kBoard, "p101"));
}

FG_INSTANTIATE_FOR_EACH_ENGINE(EntryReplayTest);

}  // namespace
}  // namespace fg::server
