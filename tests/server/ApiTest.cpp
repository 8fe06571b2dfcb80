/*
 * Exercises the server's HTTP interface without a network: each request is handed straight to the
 * Api, which works on a real store. The helpers sign a player up, post a score with the
 * credentials received and read a page back, and most tests are built from these three steps. The
 * cases cover ranking, paging, authorization, refused input, rate limits, analytics and reopening
 * the database. The suite runs once for each database engine, so a result must not depend on which
 * one is used.
 */
#include "server/Api.h"

#include "tests/server/ApiAnswer.h"
#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fg::server {
namespace {

using nlohmann::json;

constexpr const char* kBoard = "floeguard_leaderboard";
const std::string kScores = fmt::format("/v1/leaderboards/{}/scores", kBoard);

// Doubled braces are fmt's way of writing a literal brace. The name goes in unescaped, so it must
// not contain quotes or backslashes.
std::string ExtraData(std::string_view name) {
    return fmt::format(R"({{"name": "{}", "characterCode": "ib_cat"}})", name);
}

class ApiTest : public StoreTest {
  protected:
    // The Api is made on first use, so a test can change options_ beforehand, and a test that
    // resets it gets a new one on the current store.
    Api& api() {
        if (!api_)
            api_ = std::make_unique<Api>(*store_, options_);
        return *api_;
    }

    // The target and the body are only views. AnswerOf waits for the answer, so the temporaries
    // that callers pass live until the request is done.
    ApiResponse Call(std::string_view method, std::string_view target, std::string auth = {},
                     std::string_view body = {}, std::string address = "127.0.0.11") {
        return AnswerOf(api(), {method, target, auth, body, std::move(address), {}, {}});
    }

    // A refused sign-up is recorded as a failure and gives empty credentials, so the test goes on
    // and later calls fail as unauthorized.
    wire::PlayerCredentialsDTO SignUp(std::string address = "127.0.0.11") {
        ApiResponse response = Call("POST", "/v1/players", {}, {}, std::move(address));
        EXPECT_EQ(response.status, 201u) << response.body;
        return wire::ParsePlayerCredentials(response.body).value_or(wire::PlayerCredentialsDTO{});
    }

    // Returns the raw response, as some tests expect a refusal.
    ApiResponse Post(const wire::PlayerCredentialsDTO& player, std::int64_t score,
                     std::string_view name = "tuv") {
        return Call("POST", kScores, wire::AuthorizationValue(player),
                    wire::ToJson(wire::ScorePostDTO{score, ExtraData(name)}));
    }

    // Both bounds are indexes from 0 and inclusive: 0 and 4 ask for five rows. With a player
    // given, the request is signed and the page may carry that player's own entry.
    wire::LeaderboardDataDTO Page(int first, int last,
                                  const wire::PlayerCredentialsDTO* player = nullptr) {
        ApiResponse response = Call(
            "GET", fmt::format("/v1/leaderboards/{}/entries?first={}&last={}", kBoard, first, last),
            player ? wire::AuthorizationValue(*player) : std::string());
        EXPECT_EQ(response.status, 200u) << response.body;
        auto parsed = wire::ParseLeaderboardResponse(response.body);
        EXPECT_TRUE(parsed) << response.body;
        return parsed ? parsed->data : wire::LeaderboardDataDTO{};
    }

    // "playerId:score:name" per row, ranks checked to count from first + 1.
    static std::vector<std::string> Rows(const wire::LeaderboardDataDTO& page, int first = 0) {
        std::vector<std::string> rows;
        for (const wire::LeaderboardDTO& entry : page.leaderboard) {
            // A page that starts at index 5 must begin with rank 6.
            EXPECT_EQ(entry.rank, first + static_cast<int>(rows.size()) + 1);
            rows.push_back(fmt::format("{}:{}:{}", entry.playerId, entry.score, entry.data.name));
        }
        return rows;
    }

    ServerOptions options_ = TestOptions();
    std::unique_ptr<Api> api_;
};

TEST_P(ApiTest, KeepsEachPlayersBestScoreWithThatScoresExtraData) {
    auto player = SignUp();
    EXPECT_EQ(json::parse(Post(player, 1234, "tuv").body), (json{{"score", 1234}, {"rank", 1}}));
    // A lower score is answered with the best one and its rank, and its name must not replace the
    // stored one.
    EXPECT_EQ(json::parse(Post(player, 50, "low").body), (json{{"score", 1234}, {"rank", 1}}));
    EXPECT_EQ(Rows(Page(0, 4)), std::vector<std::string>{player.playerId + ":1234:tuv"});
    Post(player, 2000, "new");
    auto page = Page(0, 4);
    EXPECT_EQ(Rows(page), std::vector<std::string>{player.playerId + ":2000:new"});
    EXPECT_EQ(page.leaderboard[0].data.characterCode, "ib_cat");
    EXPECT_EQ(page.entryType, "player");
    // The time is in milliseconds; a value in seconds would be about a thousand times too small to
    // pass.
    EXPECT_GT(page.serverTime, 1'600'000'000'000);
}

TEST_P(ApiTest, EqualScoresRankTheOneReachedFirstAhead) {
    auto a = SignUp(), b = SignUp(), c = SignUp();
    Post(a, 100);
    Post(b, 200);
    Post(c, 100);
    Post(a, 100);  // equalling one's own best changes nothing
    // b reached 200 before c did, so c comes second although the scores are equal.
    EXPECT_EQ(json::parse(Post(c, 200).body), (json{{"score", 200}, {"rank", 2}}));
    EXPECT_EQ(Rows(Page(0, 4)),
              (std::vector<std::string>{b.playerId + ":200:tuv", c.playerId + ":200:tuv",
                                        a.playerId + ":100:tuv"}));
}

TEST_P(ApiTest, PagesCountRanksFromTheirFirstIndexAndTheCallerSeesTheirOwnEntry) {
    std::vector<wire::PlayerCredentialsDTO> players;
    // Scores run from 10 to 70, so the player at index 0 is last, with rank 7.
    for (int i = 1; i <= 7; ++i) {
        players.push_back(SignUp());
        Post(players.back(), i * 10);
    }
    EXPECT_EQ(Page(0, 4).leaderboard.size(), 5u);
    auto second = Page(5, 9);
    EXPECT_EQ(Rows(second, 5), (std::vector<std::string>{players[1].playerId + ":20:tuv",
                                                         players[0].playerId + ":10:tuv"}));
    // The request was not signed, so there is no caller whose entry could be shown.
    EXPECT_FALSE(second.playerEntry);
    EXPECT_TRUE(Page(10, 14).leaderboard.empty());

    // Rank 7 lies outside this page of ranks 1 to 5, and the caller's entry comes along all the
    // same.
    auto own = Page(0, 4, &players[0]).playerEntry;
    ASSERT_TRUE(own);
    EXPECT_EQ(own->playerId, players[0].playerId);
    EXPECT_EQ(own->score, 10);
    EXPECT_EQ(own->rank, 7);
    auto newcomer = SignUp();
    EXPECT_FALSE(Page(0, 4, &newcomer).playerEntry);
    // Once the player's rows are in memory, a wrong secret is still refused and bad bounds too.
    const std::string entries = fmt::format("/v1/leaderboards/{}/entries", kBoard);
    // The signed read above has already succeeded for this player, so the first case shows that an
    // earlier success does not let a different secret in. An empty query is accepted: the bounds
    // have defaults.
    struct Case {
        std::string query, auth;
        unsigned status;
    } cases[] = {
        {"?first=0&last=4", wire::AuthorizationValue({players[0].playerId, std::string(64, '0')}),
         401},
        {"?first=0&last=4", wire::AuthorizationValue(players[0]), 200},
        {"?first=4&last=0", wire::AuthorizationValue(players[0]), 400},
        {"?around=me&count=0", wire::AuthorizationValue(players[0]), 400},
        {"", wire::AuthorizationValue(players[0]), 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("GET", entries + c.query, c.auth).status, c.status) << c.query;
}

TEST_P(ApiTest, AroundMeShowsTheCallersNeighboursAndNeedsASignature) {
    std::vector<wire::PlayerCredentialsDTO> players;
    for (int i = 1; i <= 9; ++i) {
        players.push_back(SignUp());
        Post(players.back(), i * 10);
    }
    // The count is a piece of the query, added as it stands, so it can be left out or malformed.
    auto around = [&](const wire::PlayerCredentialsDTO& player, std::string_view count) {
        return Call("GET", fmt::format("/v1/leaderboards/{}/entries?around=me{}", kBoard, count),
                    wire::AuthorizationValue(player));
    };
    struct Case {
        int player;  // index into players: its score is (index + 1) * 10, its rank 9 - index
        const char* count;
        int firstRank;
        std::size_t rows;
    } cases[] = {
        {4, "&count=3", 4, 3},  // rank 5 in the middle
        {4, "", 3, 5},          // five by default
        {8, "&count=3", 1, 3},  // the top: no one above
        {0, "&count=4", 6, 4},  // the bottom: the window ends at the last entry
        {4, "&count=100", 1, 9},
    };
    // The window is centred on the caller and shifted to stay on the board. Player 4 has 50 points
    // and rank 5, so three rows are ranks 4 to 6. Player 0 has rank 9, so four rows are ranks 6 to
    // 9, with none below.
    for (const Case& c : cases) {
        ApiResponse response = around(players[static_cast<std::size_t>(c.player)], c.count);
        ASSERT_EQ(response.status, 200u) << response.body;
        auto page = wire::ParseLeaderboardResponse(response.body);
        ASSERT_TRUE(page) << response.body;
        ASSERT_EQ(page->data.leaderboard.size(), c.rows) << c.count;
        // Called only for its check that the ranks follow on from firstRank.
        Rows(page->data, c.firstRank - 1);
        ASSERT_TRUE(page->data.playerEntry);
        EXPECT_EQ(page->data.playerEntry->rank, 9 - c.player);
    }
    // Without a score yet: the top of the board and no entry of one's own.
    auto newcomer = SignUp();
    auto top = wire::ParseLeaderboardResponse(around(newcomer, "&count=2").body);
    ASSERT_TRUE(top);
    EXPECT_EQ(Rows(top->data), (std::vector<std::string>{players[8].playerId + ":90:tuv",
                                                         players[7].playerId + ":80:tuv"}));
    EXPECT_FALSE(top->data.playerEntry);

    // The accepted counts run from 1 to 100: 100 passed above, while 0 and 101 are refused.
    for (const char* count : {"&count=0", "&count=101", "&count=x", "&count=-2"})
        EXPECT_EQ(around(players[0], count).status, 400u) << count;
    EXPECT_EQ(Call("GET", fmt::format("/v1/leaderboards/{}/entries?around=you", kBoard),
                   wire::AuthorizationValue(players[0]))
                  .status,
              400u);
    // Without a signature there is no "me" to centre on, hence 401 rather than 400.
    EXPECT_EQ(Call("GET", fmt::format("/v1/leaderboards/{}/entries?around=me", kBoard)).status,
              401u);
}

TEST_P(ApiTest, RefusesBadPageBounds) {
    // A page may hold 100 rows, so 0 to 99 passes below and 0 to 100 is refused here. The last
    // usable index is 2147483646: its rank, one higher, is the largest signed 32-bit number.
    for (const char* query :
         {"first=3&last=2", "first=-1&last=4", "first=0&last=100", "first=x&last=4",
          "first=0&last=99999999999", "first=&last=1", "first=2147483647",
          "first=2147483643&last=2147483647", "first=2147483647&last=2147483647"}) {
        ApiResponse response =
            Call("GET", fmt::format("/v1/leaderboards/{}/entries?{}", kBoard, query));
        EXPECT_EQ(response.status, 400u) << query;
        EXPECT_TRUE(json::parse(response.body).contains("error")) << query;
    }
    for (const char* query :
         {"first=0&last=99", "first=2147483642", "first=2147483646&last=2147483646"}) {
        EXPECT_EQ(Call("GET", fmt::format("/v1/leaderboards/{}/entries?{}", kBoard, query)).status,
                  200u)
            << query;
    }
}

TEST_P(ApiTest, RefusedScorePostsStoreNothing) {
    auto player = SignUp();
    auto auth = wire::AuthorizationValue(player);
    auto wrongSecret = wire::AuthorizationValue({player.playerId, std::string(64, '0')});
    auto unknownPlayer = wire::AuthorizationValue({std::string(32, 'a'), player.secret});
    // Another real player's id with this player's secret, and this player's secret cut short.
    auto other = SignUp("127.0.0.12");
    auto othersId = wire::AuthorizationValue({other.playerId, player.secret});
    auto truncated = wire::AuthorizationValue(
        {player.playerId, player.secret.substr(0, player.secret.size() - 1)});
    auto halfSecret = wire::AuthorizationValue(
        {player.playerId, player.secret.substr(0, player.secret.size() / 2)});
    // A body that would be accepted, so the cases that use it can fail only on their target or
    // authorization.
    const std::string good = wire::ToJson(wire::ScorePostDTO{10, ExtraData("tuv")});
    // Each case is wrong in one respect: first the board, then the authorization with a good body,
    // then the body with good authorization. The extra data is JSON inside a JSON string and is
    // checked as well. It must be an object whose name is a string, and a name of 65 characters,
    // nine keys or a NUL in a key or value is refused.
    struct Case {
        std::string target, auth, body;
        unsigned status;
    } cases[] = {
        {"/v1/leaderboards/other_board/scores", auth, good, 404},
        {kScores, "", good, 401},
        {kScores, wrongSecret, good, 401},
        {kScores, unknownPlayer, good, 401},
        {kScores, "Basic abc", good, 401},
        {kScores, othersId, good, 401},
        {kScores, truncated, good, 401},
        {kScores, halfSecret, good, 401},
        {kScores, "Bearer " + player.playerId + ":", good, 401},
        {kScores, "Bearer " + player.playerId, good, 401},
        {kScores, auth + "0", good, 401},
        {kScores, auth, R"({"score": -1, "extraData": "{}"})", 400},
        {kScores, auth, R"({"score": 2147483648, "extraData": "{}"})", 400},
        {kScores, auth, R"({"score": 12.5, "extraData": "{}"})", 400},
        {kScores, auth, R"({"score": "10", "extraData": "{}"})", 400},
        {kScores, auth, R"({"extraData": "{}"})", 400},
        {kScores, auth, "not json", 400},
        {kScores, auth, R"({"score": 10, "extraData": "not json"})", 400},
        {kScores, auth, R"({"score": 10, "extraData": "[\"tuv\"]"})", 400},
        {kScores, auth, R"({"score": 10, "extraData": "{\"name\": 7}"})", 400},
        {kScores, auth, R"({"score": 10, "extraData": "{\"name\": {\"a\": \"b\"}}"})", 400},
        {kScores, auth,
         wire::ToJson(wire::ScorePostDTO{10, json{{"name", std::string(65, 'x')}}.dump()}), 400},
        {kScores, auth,
         wire::ToJson(wire::ScorePostDTO{
             10, R"({"a":"","b":"","c":"","d":"","e":"","f":"","g":"","h":"","i":""})"}),
         400},
        {kScores, auth, wire::ToJson(wire::ScorePostDTO{10, R"({"name": "t\u0000v"})"}), 400},
        {kScores, auth, wire::ToJson(wire::ScorePostDTO{10, R"({"na\u0000me": "tuv"})"}), 400},
    };
    for (const Case& c : cases) {
        ApiResponse response = Call("POST", c.target, c.auth, c.body);
        EXPECT_EQ(response.status, c.status) << c.body << " " << c.auth;
        EXPECT_TRUE(json::parse(response.body).contains("error"));
        // The challenge goes with a 401 and with no other refusal.
        EXPECT_EQ(response.challenge, c.status == 401);
    }
    // One look after all the cases is enough: had one of them stored a score, the board would not
    // be empty.
    EXPECT_TRUE(Page(0, 4).leaderboard.empty());
    EXPECT_EQ(Call("GET", "/v1/leaderboards/other_board/entries?first=0&last=4").status, 404u);
    EXPECT_EQ(Call("GET", "/v1/leaderboards/floeguard_leaderboard/entries", wrongSecret).status,
              401u);
    EXPECT_EQ(Call("GET", kScores).status, 405u);
    EXPECT_EQ(Call("POST", "/v1/nothing").status, 404u);

    // The largest score is fine, and so is a post without extra data.
    EXPECT_EQ(Call("POST", kScores, auth, R"({"score": 2147483647})").status, 200u);
}

TEST_P(ApiTest, RateLimitsSignUpsPerAddressAndPostsPerPlayerAndAddress) {
    // Each limit is a number of requests and a period in seconds. They are set before the first
    // SignUp, which creates the Api.
    options_.signUpsPerAddress = {2, 60};
    options_.postsPerPlayer = {2, 60};
    options_.postsPerAddress = {4, 60};  // refused posts count too
    auto a = SignUp("127.0.0.11"), b = SignUp("127.0.0.11");
    ApiResponse refused = Call("POST", "/v1/players", {}, {}, "127.0.0.11");
    EXPECT_EQ(refused.status, 429u);
    ASSERT_TRUE(refused.retryAfterSeconds);
    EXPECT_GE(*refused.retryAfterSeconds, 1);
    // Two sign-ups in 60 seconds come to one every 30, so the wait must not be longer than that.
    EXPECT_LE(*refused.retryAfterSeconds, 30);
    // Another address has its own allowance; SignUp itself checks for the 201.
    SignUp("127.0.0.12");

    EXPECT_EQ(Post(a, 1).status, 200u);
    EXPECT_EQ(Post(a, 2).status, 200u);
    EXPECT_EQ(Post(a, 3).status, 429u);  // a's own limit
    // The fourth post from this address: a's refused third one was counted, so b's next post is
    // over the limit of four although b has sent only one before it.
    EXPECT_EQ(Post(b, 4).status, 200u);
    EXPECT_EQ(Post(b, 5).status, 429u);  // the address's limit
    // Only accepted posts count for the board: a keeps 2, not the refused 3, and b keeps 4.
    EXPECT_EQ(Rows(Page(0, 4)),
              (std::vector<std::string>{b.playerId + ":4:tuv", a.playerId + ":2:tuv"}));
}

TEST_P(ApiTest, StoresAnalyticsBatchesOfSignedInPlayers) {
    auto player = SignUp();
    std::vector<wire::AnalyticsEventDTO> events = {
        {"runStarted", 1, {{"buttonLocation", "Main Menu"}, {"selectedHero", "ib"}}},
        {"runFinished", 2, {{"waveNumber", 3}, {"commonPerks", 2}}},
    };
    std::string body = wire::ToJson(events);
    EXPECT_EQ(Call("POST", "/v1/analytics/events", {}, body).status, 401u);
    // The body must be a list of events; an object is refused even when the player is signed in.
    EXPECT_EQ(Call("POST", "/v1/analytics/events", wire::AuthorizationValue(player), "{}").status,
              400u);
    // One event repeated 101 times: each is valid, so the batch is refused for its size alone.
    std::vector<wire::AnalyticsEventDTO> tooMany(101, events[0]);
    using namespace std::string_literals;
    // A NUL anywhere in a stored text: PostgreSQL would cut the text where SQLite keeps it.
    for (const auto& refused : {tooMany,
                                {{"run\0Started"s, 1, {}}},
                                {{"runStarted", 1, {{"hero\0"s, "ib"}}}},
                                {{"runStarted", 1, {{"hero", "i\0b"s}}}}}) {
        EXPECT_EQ(Call("POST", "/v1/analytics/events", wire::AuthorizationValue(player),
                       wire::ToJson(refused))
                      .status,
                  400u);
    }
    EXPECT_EQ(Call("POST", "/v1/analytics/events", wire::AuthorizationValue(player), body).status,
              202u);
    // The environment header files a batch under a build's name; a bad one is refused whole.
    std::string auth = wire::AuthorizationValue(player);
    std::string one = wire::ToJson(std::vector{events[1]});
    // The name must be free of line breaks and not too long: the last one has 35 bytes.
    for (auto [environment, status] : {std::pair{"development", 202u},
                                       {"two\r\nwords", 400u},
                                       {"a-name-longer-than-thirty-two-bytes", 400u}}) {
        // Calls AnswerOf directly because Call leaves the environment empty.
        EXPECT_EQ(
            AnswerOf(api(),
                     {"POST", "/v1/analytics/events", auth, one, "127.0.0.11", environment, {}})
                .status,
            status)
            << environment;
    }

    std::vector<std::string> stored;
    store_->ForEachEvent([&](const StoredEvent& event) {
        stored.push_back(event.environment + " " + event.name + " " + event.parameters);
    });
    // Three events remain: two from the accepted batch, filed under "production" as it named no
    // environment, and one under "development". Nothing from a refused batch is there. The
    // parameters come back with their keys in alphabetical order, so commonPerks precedes
    // waveNumber.
    EXPECT_EQ(stored,
              (std::vector<std::string>{
                  R"(production runStarted {"buttonLocation":"Main Menu","selectedHero":"ib"})",
                  R"(production runFinished {"commonPerks":2,"waveNumber":3})",
                  R"(development runFinished {"commonPerks":2,"waveNumber":3})"}));
}

TEST_P(ApiTest, AReopenedDatabaseKeepsPlayersAndScores) {
    auto player = SignUp();
    Post(player, 77);
    // The Api refers to the store, so it has to go before the store is reopened; the next call
    // makes a new one.
    api_.reset();
    Reopen();
    EXPECT_EQ(Rows(Page(0, 4)), std::vector<std::string>{player.playerId + ":77:tuv"});
    // The credentials from before the reopening still work, so the player was kept as well as the
    // score.
    EXPECT_EQ(Post(player, 78).status, 200u);
}

TEST_P(ApiTest, AnswersHealthChecks) {
    // Sent without authorization, which this route does not ask for.
    ApiResponse response = Call("GET", "/v1/health");
    EXPECT_EQ(response.status, 200u);
    EXPECT_EQ(json::parse(response.body)["status"], "ok");
}

// Without this line the TEST_P cases above would have no engine to run on.
FG_INSTANTIATE_FOR_EACH_ENGINE(ApiTest);

}  // namespace
}  // namespace fg::server
