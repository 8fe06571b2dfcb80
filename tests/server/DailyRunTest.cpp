/*
 * Tests the daily run from the seed up: how a clock and a secret give a day's seed and board, how
 * the secret file is made and read, and how a replay is tied to a seed. The later tests send
 * requests to an Api whose DailyRun reads a settable clock, so moving now_ moves the day for the
 * endpoints. A posted run waits in the verification queue, which decides it and then tells the Api
 * that its board changed; score checks therefore wait for the queue first.
 */
#include "server/Api.h"
#include "server/DailyRun.h"
#include "server/VerificationQueue.h"
#include "server/verify/RunVerifier.h"

#include "app/RunRecording.h"
#include "platform/util/Random.h"
#include "tests/server/ApiAnswer.h"
#include "tests/server/RunFixture.h"
#include "tests/server/StoreTestSupport.h"
#include "wire/Base64.h"
#include "wire/DailyRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace fg::server {
namespace {

using nlohmann::json;

constexpr std::int64_t kDay = DailyRun::kDayMilliseconds;
// 2027-01-02 00:00 UTC.
constexpr std::int64_t kJan2 = 20820 * kDay;
const std::string kSecret = "a daily secret of thirty-two characters or more";

// The lambda holds ms by value, so the DailyRun stays at that instant and another instant needs
// another object.
DailyRun AtTime(std::int64_t ms, std::string secret = kSecret) {
    return DailyRun(std::move(secret), [ms] { return ms; });
}

// Each case is compared with the seed at the first millisecond of 2 January. The day is half-open:
// kJan2 + kDay - 1 still belongs to it, while kJan2 + kDay is already 3 January.
TEST(DailyRunTest, TheSeedIsTheDaysAndTurnsAtMidnightUtc) {
    DailyRun::Day first = AtTime(kJan2).Today();
    EXPECT_EQ(first.date, "2027-01-02");
    EXPECT_EQ(first.board, "daily-2027-01-02");
    EXPECT_EQ(first.endsAt, kJan2 + kDay);
    struct Case {
        std::int64_t at;
        std::string secret;
        bool sameSeed;
    } cases[] = {
        {kJan2 + kDay - 1, kSecret, true},          // the day's last millisecond
        {kJan2 + 12 * 3600 * 1000, kSecret, true},  // midday
        {kJan2 + kDay, kSecret, false},             // the turn
        {kJan2 - 1, kSecret, false},                // the day before
        {kJan2, kSecret + "!", false},              // another server's secret
    };
    for (const Case& c : cases) {
        DailyRun::Day day = AtTime(c.at, c.secret).Today();
        EXPECT_EQ(day.seed == first.seed, c.sameSeed) << c.at << " " << day.date;
        // The date depends on the clock alone, so the case with another secret keeps the date
        // while its seed differs.
        EXPECT_EQ(day.date == first.date, c.at >= kJan2 && c.at < kJan2 + kDay) << c.at;
    }
    EXPECT_EQ(AtTime(kJan2 + kDay).Today().date, "2027-01-03");
    EXPECT_LT(first.seed, std::uint64_t{1} << 32);
}

// Reading opens at the day's first millisecond and stays open, while posting closes
// kLatePostMilliseconds after the day ends, the closing instant itself excluded. A name must be a
// real date in the padded form: 30 February stays unreadable even with the clock 100 days on.
TEST(DailyRunTest, BoardsAreReadableOnceTheirDayBeganAndTakeRunsWhileItLasts) {
    const std::int64_t lateGrace = DailyRun::kLatePostMilliseconds;
    struct Case {
        std::string board;
        std::int64_t now;
        bool readable, postable;
    } cases[] = {
        {"daily-2027-01-02", kJan2, true, true},
        {"daily-2027-01-02", kJan2 + kDay + lateGrace - 1, true, true},  // a run begun late
        {"daily-2027-01-02", kJan2 + kDay + lateGrace, true, false},
        {"daily-2027-01-01", kJan2 + kDay, true, false},
        {"daily-2027-01-03", kJan2 + kDay - 1, false, false},  // tomorrow's
        {"daily-2027-02-30", kJan2 + 100 * kDay, false, false},
        {"daily-2027-1-02", kJan2, false, false},
        {"daily-2027-01-02x", kJan2, false, false},
        {"daily-", kJan2, false, false},
        {"floeguard_leaderboard", kJan2, false, false},
    };
    for (const Case& c : cases) {
        DailyRun daily = AtTime(c.now);
        EXPECT_EQ(daily.Readable(c.board), c.readable) << c.board << " at " << c.now;
        EXPECT_EQ(daily.Postable(c.board), c.postable) << c.board << " at " << c.now;
    }
    EXPECT_EQ(AtTime(kJan2).DayOfBoard("daily-2027-01-02")->seed, AtTime(kJan2).Today().seed);
}

TEST(DailyRunTest, TheSecretFileIsMadeOnceAndABadOneIsRefusedWithoutShowingIt) {
    auto dir = std::filesystem::temp_directory_path() / ("fg_daily_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    DailySecret made = LoadDailySecret(dir / "secret");
    ASSERT_TRUE(made.error.empty()) << made.error;
    EXPECT_EQ(made.secret.size(), 64u);
    EXPECT_EQ(std::filesystem::status(dir / "secret").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A second load must read back what the first one wrote, since a new secret at each start
    // would change the day's seed.
    EXPECT_EQ(LoadDailySecret(dir / "secret").secret, made.secret);
    struct Case {
        const char* name;
        std::string content;
    } bad[] = {{"short", "too short a secret\n"}, {"empty", ""}};
    for (const Case& c : bad) {
        std::ofstream(dir / c.name) << c.content;
        DailySecret read = LoadDailySecret(dir / c.name);
        EXPECT_TRUE(read.secret.empty()) << c.name;
        EXPECT_NE(read.error.find("at least 32"), std::string::npos) << read.error;
        // Finding an empty string succeeds at position 0, so the empty file has to be let through
        // before the search.
        EXPECT_EQ(c.content.empty() || read.error.find(c.content) == std::string::npos, true);
    }
    EXPECT_NE(LoadDailySecret(dir).error.find("not a regular file"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A first run has no world setting and is judged by the header's seed. A later run carries the
// state it began with, and that state decides: header seed 42 with the state of Random(41) counts
// as seed 41, while header seed 41 with a state one draw further on does not.
TEST(DailyRunTest, AReplayCountsAsTheDailyOnlyFromItsSeedFresh) {
    auto stateOf = [](const Random& random) {
        WorldState state;
        state.random = random.state();
        return app::FormatWorldState(state);
    };
    Random movedOn(41);
    movedOn.NextU32();
    std::string state = stateOf(Random(41)), drawn = stateOf(movedOn);
    struct Case {
        std::uint64_t headerSeed;
        std::string world;  // empty: the session's first run
        bool daily;
    } cases[] = {
        {41, "", true},
        {42, "", false},
        {41, state, true},
        {41, drawn, false},  // a later run whose random source had moved on
        {42, state, true},   // a later run of a session launched with another seed
        {41, "not a state", false},
    };
    for (const Case& c : cases) {
        ReplayHeader header;
        header.seed = c.headerSeed;
        if (!c.world.empty())
            header.settings.emplace_back("world", c.world);
        EXPECT_EQ(StartedFromSeed(header, 41), c.daily) << c.headerSeed << " " << c.world;
    }
}

// The same recording is verified twice with only the claimed seed changed, so nothing else can
// account for the two verdicts. It was recorded on seed 7: a claim of 8 is refused and a claim of
// 7 passes.
TEST(DailyRunTest, TheVerifierRefusesADailyReplayPlayedOnAnotherSeed) {
    RecordedBotRun run = RecordBotRun(7);
    ASSERT_FALSE(run.compressed.empty());
    RunClaim claim{run.score, run.wave, run.hero, std::uint64_t{8}};
    RunVerdict wrong = VerifyRun(run.compressed, claim, kGameAssets);
    EXPECT_FALSE(wrong.verified);
    EXPECT_EQ(wrong.playerReason, "the run was not played on that day's daily seed");
    EXPECT_EQ(wrong.frames, 0);  // refused before a frame is played
    claim.seed = 7;
    RunVerdict right = VerifyRun(run.compressed, claim, kGameAssets);
    EXPECT_TRUE(right.verified) << right.reason;
}

// The daily endpoints of an Api whose verifier passes every run (the seed check is above).
class DailyApiTest : public StoreTest {
  protected:
    // A skip in the base SetUp returns only from that function, so it is checked here before
    // store_ is used. The empty limits keep repeated posts from being refused for their rate. The
    // queue's callback uses api_, so the Api is made first and told of the queue afterwards.
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ServerOptions options = TestOptions();
        options.postsPerPlayer = {};
        options.postsPerAddress = {};
        api_ = std::make_unique<Api>(*store_, options);
        queue_ = std::make_unique<VerificationQueue>(
            *store_->submissions(), [](const Submission&) { return SubmissionVerdict{true}; },
            VerificationQueue::Config{},
            [this](const std::string& board) { api_->BoardChanged(board); });
        api_->VerifyWith(*queue_);
        api_->RunDailyWith(daily_);
    }
    void TearDown() override {
        // The queue's callback uses api_, so the queue has to be gone before the Api is.
        queue_.reset();
        api_.reset();
    }
    ApiResponse Call(std::string_view method, std::string_view target, std::string auth = {},
                     std::string_view body = {}, std::string address = "127.0.0.21") {
        return AnswerOf(*api_, {method, target, auth, body, std::move(address), {}, {}});
    }
    std::string SignUp() {
        auto player = wire::ParsePlayerCredentials(Call("POST", "/v1/players").body);
        return player ? wire::AuthorizationValue(*player) : std::string();
    }
    ApiResponse Post(const std::string& board, const std::string& player, int score) {
        wire::ScorePostDTO post{score, R"({"name": "tuv", "characterCode": "ib"})", 3,
                                wire::EncodeBase64(std::vector<std::uint8_t>{1, 2, 3})};
        return Call("POST", fmt::format("/v1/leaderboards/{}/scores", board), player,
                    wire::ToJson(post));
    }
    // Returns the scores in the order the board lists them. Both counts are waited for: pending
    // falls to 0 once the verdict is stored, but until playing is 0 too the cached top may still
    // be the old one.
    std::vector<int> Scores(const std::string& board) {
        // A bound for a hung queue, not a timing check.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Once played, the verdict is stored and then the board's cached top dropped.
        while ((store_->submissions()->CountSubmissions().pending > 0 ||
                queue_->Stats().playing > 0) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        json page =
            json::parse(Call("GET", fmt::format("/v1/leaderboards/{}/entries", board)).body);
        std::vector<int> scores;
        for (const json& row : page["data"]["leaderboard"])
            scores.push_back(row["score"]);
        return scores;
    }

    // Starts at 10:00 UTC on 2 January. A test moves the day by storing a new time here, which
    // daily_ reads through its clock without being rebuilt. Declared before daily_ so that it
    // outlives the lambda that refers to it.
    std::atomic<std::int64_t> now_ = kJan2 + 10 * 3600 * 1000;
    DailyRun daily_{kSecret, [this] { return now_.load(); }};
    std::unique_ptr<Api> api_;
    std::unique_ptr<VerificationQueue> queue_;
};

// An anonymous caller and a signed-in one at another address must get the same seed. The answer
// may be cached only to the end of the day: 24 - 10 = 14 hours, and 14 * 3600 = 50400 seconds.
TEST_P(DailyApiTest, EveryClientIsToldTheDaysSeedUntilTheTurn) {
    ApiResponse first = Call("GET", "/v1/daily", {}, {}, "127.0.0.31");
    ApiResponse second = Call("GET", "/v1/daily", SignUp(), {}, "::1");
    ASSERT_EQ(first.status, 200u) << first.body;
    auto a = wire::ParseDailyRun(first.body), b = wire::ParseDailyRun(second.body);
    ASSERT_TRUE(a && b) << first.body;
    EXPECT_EQ(a->seed, b->seed);
    EXPECT_EQ(a->seed, daily_.Today().seed);
    EXPECT_EQ(a->board, "daily-2027-01-02");
    EXPECT_EQ(a->endsAt, kJan2 + kDay);
    ASSERT_EQ(first.headers.size(), 1u);
    EXPECT_EQ(first.headers[0].second, "public, max-age=50400");  // 14 hours to the turn

    now_ = kJan2 + kDay;
    auto next = wire::ParseDailyRun(Call("GET", "/v1/daily").body);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->board, "daily-2027-01-03");
    EXPECT_NE(next->seed, a->seed);
    EXPECT_EQ(Call("POST", "/v1/daily").status, 405u);
}

// The first post takes the player's place for the day: 900 after 100 is answered 409 and the board
// still shows 100. The loop does not wait for verdicts, so a second post is refused even while the
// first is pending. The main board shows the better of 5 and 7 instead.
TEST_P(DailyApiTest, OnlyThePlayersFirstRunOfTheDayRanks) {
    std::string player = SignUp(), other = SignUp();
    const std::string today = daily_.Today().board;
    struct Step {
        const std::string* who;
        int score;
        unsigned status;
        const char* state;
    } steps[] = {
        {&player, 100, 202, "pending"},
        {&player, 900, 409, "practice"},  // a better later attempt still does not rank
        {&other, 50, 202, "pending"},
        {&other, 10, 409, "practice"},
    };
    for (const Step& step : steps) {
        ApiResponse answer = Post(today, *step.who, step.score);
        EXPECT_EQ(answer.status, step.status) << answer.body;
        EXPECT_EQ(json::parse(answer.body)["state"], step.state) << answer.body;
    }
    EXPECT_EQ(Scores(today), (std::vector<int>{100, 50}));
    // The main board goes on taking every run.
    for (int score : {5, 7})
        EXPECT_EQ(Post("floeguard_leaderboard", player, score).status, 202u);
    EXPECT_EQ(Scores("floeguard_leaderboard"), std::vector<int>{7});
}

TEST_P(DailyApiTest, EachDayHasAFreshBoardAndAPastDayTakesNoMoreRuns) {
    std::string player = SignUp();
    EXPECT_EQ(Post("daily-2027-01-02", player, 100).status, 202u);
    EXPECT_EQ(Post("daily-2027-01-03", player, 100).status, 404u);  // tomorrow's is not open
    // One hour into 3 January the new board is readable and empty before anyone has posted, and
    // the player who ranked yesterday can rank again.
    now_ = kJan2 + kDay + 3600 * 1000;
    EXPECT_EQ(Scores("daily-2027-01-03"), std::vector<int>{});
    EXPECT_EQ(Post("daily-2027-01-03", player, 40).status, 202u);
    EXPECT_EQ(Scores("daily-2027-01-03"), std::vector<int>{40});
    EXPECT_EQ(Scores("daily-2027-01-02"), std::vector<int>{100});
    // This is the start of 5 January, a full day after 3 January ended and so past the late grace.
    // A closed board answers 409, unlike the 404 for one that is not open yet.
    now_ = kJan2 + 3 * kDay;
    ApiResponse late = Post("daily-2027-01-03", player, 40);
    EXPECT_EQ(late.status, 409u);
    EXPECT_NE(json::parse(late.body)["error"].get<std::string>().find("over"), std::string::npos);
    EXPECT_EQ(Call("GET", "/v1/leaderboards/daily-2027-13-01/entries").status, 404u);
}

TEST_P(DailyApiTest, ADaysRunsCanBeWatchedLikeTheMainBoards) {
    std::string player = SignUp();
    const std::string today = daily_.Today().board;
    ASSERT_EQ(Post(today, player, 100).status, 202u);
    // Waiting through Scores makes sure that the run is decided and entered before its replay is
    // asked for.
    ASSERT_EQ(Scores(today), std::vector<int>{100});
    // "Bearer <id>:<secret>"
    const std::string id =
        player.substr(player.find(' ') + 1, player.find(':') - player.find(' ') - 1);
    struct Case {
        std::string board;
        unsigned status;
    } cases[] = {{today, 200}, {"daily-2027-01-03", 404}, {"daily-2027-02-30", 404}};
    for (const Case& c : cases) {
        ApiResponse answer =
            Call("GET", fmt::format("/v1/leaderboards/{}/entries/{}/replay", c.board, id));
        EXPECT_EQ(answer.status, c.status) << c.board << ": " << answer.body;
        if (c.status == 200) {
            EXPECT_EQ(answer.body, std::string("\x01\x02\x03", 3));
        }
    }
}

FG_INSTANTIATE_FOR_EACH_ENGINE(DailyApiTest);

}  // namespace
}  // namespace fg::server
