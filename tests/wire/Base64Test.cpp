/*
 * Checks base64 both ways, then the score record that carries it as text, by reading back what was
 * written and by feeding in text that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "wire/Base64.h"
#include "wire/LeaderboardRecords.h"

namespace fg::wire {
namespace {

TEST(Base64, RoundTripsEveryLengthAndRefusesAnythingNotCanonical) {
    std::vector<std::uint8_t> bytes;
    // Lengths 0 to 39 meet every kind of padding; the bytes begin 250, 31, 68, because the cast
    // wraps at 256.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes) << i;
        bytes.push_back(static_cast<std::uint8_t>(i * 37 + 250));
    }
    EXPECT_EQ(EncodeBase64(std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // In order: a length of 7, spare bits set before the padding, a character outside the
    // alphabet, a pad before a letter, a pad at the start, padding in a group that is not the
    // last, and a space.
    for (const char* bad :
         {"Zm9vYg=", "Zm9vYh==", "Zm9v!g==", "Zg=a", "=Zm9", "Zm9vYg==Zm9v", "Zm 9"}) {
        EXPECT_FALSE(DecodeBase64(bad)) << bad;
    }
}

TEST(Base64, AScorePostCarriesItsReplayOnlyWhenItHasOne) {
    // Without a replay neither it nor the wave is written. The keys come out sorted by name.
    EXPECT_EQ(ToJson(ScorePostDTO{5, "{}"}), R"({"extraData":"{}","score":5})");
    auto post = ParseScorePost(ToJson(ScorePostDTO{5, "{}", 7, "AAEC"}));
    ASSERT_TRUE(post);
    EXPECT_EQ(post->wave, 7);
    EXPECT_EQ(post->replay, "AAEC");
    for (const char* bad : {R"({"score": 1, "wave": "7"})", R"({"score": 1, "replay": 5})"}) {
        EXPECT_FALSE(ParseScorePost(bad)) << bad;
    }

    // The game's own page reader skips the verification mark.
    LeaderboardResponsesDTO page;
    page.data.leaderboard.push_back({"p", 10, {"tuv", "ib"}, 1, "verified"});
    std::string json = ToJson(page);
    EXPECT_NE(json.find(R"("verification":"verified")"), std::string::npos);
    auto read = ParseLeaderboardResponse(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data.leaderboard.at(0).score, 10);
}

}  // namespace
}  // namespace fg::wire
