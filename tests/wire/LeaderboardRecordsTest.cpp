/*
 * Feeds JSON bodies to the wire record parsers and checks what they keep, drop or refuse. A
 * leaderboard page is read leniently: a bad field falls back to empty or zero and the rest stays.
 * Extra data, credentials, score posts and analytics batches are refused whole when a field has
 * the wrong type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/LeaderboardRecords.h"

namespace fg::wire {
namespace {

TEST(LeaderboardRecords, APageIsReadByFieldNameIgnoringExtraKeysAtEveryLevel) {
    // Unknown keys sit in the root, in the data, in an entry and in its own data. The server time
    // is past the 32-bit range, so it checks the field's width too.
    auto page = ParseLeaderboardResponse(R"({
        "version": 3, "meta": {"a": [1, 2]},
        "data": {
            "entryType": "score", "serverTime": 1767000000123, "cursor": null,
            "leaderboard": [
                {"playerId": "p1", "score": 900, "rank": 1, "updated": "yesterday",
                 "data": {"name": "tuv", "characterCode": "ib_cat", "colour": "red"}},
                {"score": 800}
            ],
            "playerEntry": {"playerId": "me", "score": 5, "rank": 17, "data": {}, "x": true}
        }
    })");
    ASSERT_TRUE(page);
    const LeaderboardDataDTO& data = page->data;
    EXPECT_EQ(data.entryType, "score");
    EXPECT_EQ(data.serverTime, 1767000000123);
    ASSERT_EQ(data.leaderboard.size(), 2u);
    EXPECT_EQ(data.leaderboard[0].playerId, "p1");
    EXPECT_EQ(data.leaderboard[0].score, 900);
    EXPECT_EQ(data.leaderboard[0].rank, 1);
    EXPECT_EQ(data.leaderboard[0].data.name, "tuv");
    EXPECT_EQ(data.leaderboard[0].data.characterCode, "ib_cat");
    // Missing keys leave their fields empty or zero.
    EXPECT_EQ(data.leaderboard[1].playerId, "");
    EXPECT_EQ(data.leaderboard[1].rank, 0);
    EXPECT_EQ(data.leaderboard[1].data.characterCode, "");
    ASSERT_TRUE(data.playerEntry);
    EXPECT_EQ(data.playerEntry->rank, 17);

    auto again = ParseLeaderboardResponse(ToJson(*page));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data.leaderboard[0].data.characterCode, "ib_cat");
    EXPECT_EQ(again->data.serverTime, data.serverTime);

    // No data, empty data and a null player entry all make a valid, empty page, not a failure.
    for (const char* sparse : {"{}", R"({"data":{}})", R"({"data":{"playerEntry":null}})"}) {
        auto empty = ParseLeaderboardResponse(sparse);
        ASSERT_TRUE(empty) << sparse;
        EXPECT_TRUE(empty->data.leaderboard.empty());
        EXPECT_FALSE(empty->data.playerEntry);
    }
}

TEST(LeaderboardRecords, OnlyABodyThatIsNotAJsonObjectFailsThePage) {
    // The null and 5 bodies are valid JSON but not objects, and the last one lacks its closing
    // brace.
    for (const char* body : {"", "not json", "[]", "null", "5", R"({"data": {})"}) {
        EXPECT_FALSE(ParseLeaderboardResponse(body)) << body;
    }
}

// A known key holding null or a value its field cannot hold reads as missing: the page keeps
// every other field, and the board shows it instead of waiting for good.
TEST(LeaderboardRecords, ABadFieldReadsAsMissingAndTheRestOfThePageStays) {
    // Lists the score and code expected from each entry that is kept. The other fields must come
    // out empty or zero in all cases, so a body may give them only values they cannot hold.
    struct Case {
        const char* body;
        std::vector<int> scores;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {R"({"data": null})", {}, {}},
        {R"({"data": 5})", {}, {}},
        {R"({"data": [1]})", {}, {}},
        {R"({"data": {"leaderboard": null}})", {}, {}},
        {R"({"data": {"leaderboard": {"score": 5}}})", {}, {}},
        {R"({"data": {"entryType": 1, "serverTime": "now",
                      "leaderboard": [{"score": 9, "data": {"characterCode": "ib"}}]}})",
         {9},
         {"ib"}},
        {R"({"data": {"serverTime": 1.5, "leaderboard": [
                {"playerId": null, "score": 7.0, "rank": "1",
                 "data": {"name": 2, "characterCode": "ib_cat"}},
                {"score": 2147483648, "data": null},
                5, null, "x",
                {"score": 300, "rank": -2147483649, "data": {"characterCode": null}},
                {"score": "1", "data": "ib"}],
            "playerEntry": "me"}})",
         {0, 0, 300, 0},
         {"ib_cat", "", "", ""}},
    };
    // In the last body seven elements give four entries: 5, null and "x" are not objects and are
    // skipped. Score 7.0 reads as 0 because it is written as a fraction, 2147483648 because it is
    // one more than a 32-bit int holds, and "1" because it is a string. The 300 stays although the
    // rank beside it, -2147483649, is out of range and reads as 0.
    for (const Case& c : cases) {
        auto page = ParseLeaderboardResponse(c.body);
        ASSERT_TRUE(page) << c.body;
        std::vector<int> scores;
        std::vector<std::string> codes;
        for (const LeaderboardDTO& entry : page->data.leaderboard) {
            scores.push_back(entry.score);
            codes.push_back(entry.data.characterCode);
            EXPECT_EQ(entry.playerId, "") << c.body;
            EXPECT_EQ(entry.rank, 0) << c.body;
            EXPECT_EQ(entry.data.name, "") << c.body;
        }
        EXPECT_EQ(scores, c.scores) << c.body;
        EXPECT_EQ(codes, c.codes) << c.body;
        EXPECT_EQ(page->data.entryType, "") << c.body;
        EXPECT_EQ(page->data.serverTime, 0) << c.body;
        EXPECT_FALSE(page->data.playerEntry) << c.body;
    }
}

TEST(LeaderboardRecords, TheOtherRecordsRoundTripAndRejectWhatTheyCannotHold) {
    auto extra = ParseExtraData(R"({"name": "tuv", "characterCode": "ib_cat", "x": "y"})");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->characterCode, "ib_cat");
    // Unlike in a page, one field of the wrong type refuses the whole record, while an unknown key
    // such as x is still ignored.
    for (const char* bad : {"", "[]", R"({"name": 1})", R"({"name": {"a": "b"}})"}) {
        EXPECT_FALSE(ParseExtraData(bad)) << bad;
    }

    auto credentials = ParsePlayerCredentials(ToJson(PlayerCredentialsDTO{"p1", "s"}));
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->secret, "s");
    for (const char* bad : {"{}", R"({"playerId": "p"})", R"({"playerId": "", "secret": "s"})",
                            R"({"playerId": 1, "secret": "s"})"}) {
        EXPECT_FALSE(ParsePlayerCredentials(bad)) << bad;
    }

    // The extra data travels as a string that itself holds JSON; an object in its place is
    // refused.
    auto post = ParseScorePost(ToJson(ScorePostDTO{1234, R"({"name": "tuv"})"}));
    ASSERT_TRUE(post);
    EXPECT_EQ(post->score, 1234);
    EXPECT_EQ(post->extraData, R"({"name": "tuv"})");
    for (const char* bad : {"{}", R"({"score": "1"})", R"({"score": 1, "extraData": {}})"}) {
        EXPECT_FALSE(ParseScorePost(bad)) << bad;
    }

    // Parameters mix integers and strings, and the comparison below checks that both types
    // survive. Fractions and arrays are refused as values, and so is an event without a name.
    std::vector<AnalyticsEventDTO> events = {
        {"runFinished", 17, {{"score", 90}, {"selectedHero", std::string("ib")}}},
        {"runStarted", 18, {}}};
    auto batch = ParseAnalyticsBatch(ToJson(events));
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ((*batch)[0].parameters, events[0].parameters);
    EXPECT_EQ((*batch)[1].time, 18);
    for (const char* bad : {"{}", R"({"events": {}})", R"({"events": [{"time": 1}]})",
                            R"({"events": [{"name": "a", "parameters": {"v": 1.5}}]})",
                            R"({"events": [{"name": "a", "parameters": {"v": [1]}}]})"}) {
        EXPECT_FALSE(ParseAnalyticsBatch(bad)) << bad;
    }
}

TEST(LeaderboardRecords, TheAuthorizationValueNamesPlayerAndSecret) {
    // The colon inside the secret shows where the value is split: p1:s:e parts at its first colon
    // into p1 and s:e, while the last one would give p1:s and e. A player id holding a colon would
    // therefore not read back the same.
    PlayerCredentialsDTO credentials{"p1", "s:e"};
    EXPECT_EQ(AuthorizationValue(credentials), "Bearer p1:s:e");
    auto read = ParseAuthorizationValue(AuthorizationValue(credentials));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->playerId, "p1");
    EXPECT_EQ(read->secret, "s:e");
    for (const char* bad : {"", "Bearer", "Bearer p1", "Bearer :s", "Bearer p1:", "Basic p1:s"}) {
        EXPECT_FALSE(ParseAuthorizationValue(bad)) << bad;
    }
}

}  // namespace
}  // namespace fg::wire
