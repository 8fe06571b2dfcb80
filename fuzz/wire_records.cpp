// Any bytes as each record the game and the server read from the network: every reader refuses
// or accepts them without a crash, and what a reader accepts writes back to JSON that reads the
// same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/LeaderboardRecords.h"

namespace {

// Written, read and written again: the two texts must match.
template <typename Parse, typename Value>
void RoundTrips(Parse parse, const Value& value) {
    std::string text = fg::wire::ToJson(value);
    auto again = parse(text);
    if (!again || fg::wire::ToJson(*again) != text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fg::wire;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto page = ParseLeaderboardResponse(text))
        RoundTrips(ParseLeaderboardResponse, *page);
    if (auto credentials = ParsePlayerCredentials(text))
        RoundTrips(ParsePlayerCredentials, *credentials);
    if (auto post = ParseScorePost(text))
        RoundTrips(ParseScorePost, *post);
    if (auto events = ParseAnalyticsBatch(text))
        RoundTrips(ParseAnalyticsBatch, *events);
    ParseExtraData(text);
    ParseErrorText(text);
    if (auto credentials = ParseAuthorizationValue(text)) {
        auto again = ParseAuthorizationValue(AuthorizationValue(*credentials));
        if (!again || again->playerId != credentials->playerId ||
            again->secret != credentials->secret) {
            std::abort();
        }
    }
    return 0;
}
