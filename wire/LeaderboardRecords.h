#pragma once

// The JSON records that the game and floeguard-server exchange. Both sides read and write them
// through these functions only, so the two can never disagree on a key.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fg::wire {

struct LeaderboardExtraDataDTO {
    std::string name;
    std::string characterCode;
};

struct LeaderboardDTO {
    std::string playerId;
    std::int32_t score = 0;
    LeaderboardExtraDataDTO data;
    std::int32_t rank = 0;
    // "verified" or "unverified"; servers that verify runs send it, the game reads past it.
    std::string verification{};
};

struct LeaderboardDataDTO {
    std::string entryType;
    std::int64_t serverTime = 0;
    std::vector<LeaderboardDTO> leaderboard;
    // The signed-in caller's own entry, when the caller has one (outside the page or not).
    std::optional<LeaderboardDTO> playerEntry;
};

struct LeaderboardResponsesDTO {
    LeaderboardDataDTO data;
};

// Reads a page answer by field name: other keys are ignored at every level and a missing key
// leaves its field empty or zero. A known key holding null or a value its field cannot hold
// (another type, an integer out of range) reads as missing, and a list item that is not an object
// is passed over; only a body that is not a JSON object fails the page.
std::optional<LeaderboardResponsesDTO> ParseLeaderboardResponse(std::string_view body);
std::string ToJson(const LeaderboardResponsesDTO& response);
// One entry as it stands in a page's text.
std::string ToJson(const LeaderboardDTO& entry);

// Reads the extra data posted with a score: an object whose values are all strings. Returns
// nothing for anything else; unknown string keys are kept out of the record but allowed.
std::optional<LeaderboardExtraDataDTO> ParseExtraData(std::string_view text);

// POST /v1/players answer.
struct PlayerCredentialsDTO {
    std::string playerId;
    std::string secret;
};
std::optional<PlayerCredentialsDTO> ParsePlayerCredentials(std::string_view body);
std::string ToJson(const PlayerCredentialsDTO& credentials);

// POST /v1/leaderboards/{id}/scores body: the score and the extra data as the JSON text the
// game built (the server checks that it is a small object of short strings).
// A post may carry the run's replay (base64 of the compressed replay) and the wave the run
// ended on, so that the server can play it again; without them the post is unverified.
struct ScorePostDTO {
    std::int64_t score = 0;
    std::string extraData;
    std::int32_t wave = 0;
    std::string replay{};
    std::int32_t rules = 0;  // the rules version the run was played by; 0 when not said
};
std::optional<ScorePostDTO> ParseScorePost(std::string_view body);
std::string ToJson(const ScorePostDTO& post);

// The refusals of a score post that the game shows the player, in these words: a run of rules
// the server does not verify (422), and a post of a player an operator banned (403).
inline constexpr std::string_view kUpdateToRankOnline = "update the game to rank online";
inline constexpr std::string_view kBannedFromLeaderboards =
    "this player is banned from the leaderboards";
// The text of a refusal {"error": "..."}; nothing when the body has none.
std::optional<std::string> ParseErrorText(std::string_view body);

// POST /v1/analytics/events body: {"events": [{"name", "time", "parameters"}]}.
using AnalyticsValue = std::variant<std::int32_t, std::string>;
struct AnalyticsEventDTO {
    std::string name;
    std::int64_t time = 0;  // milliseconds since the Unix epoch, client clock
    std::map<std::string, AnalyticsValue> parameters;
};
std::optional<std::vector<AnalyticsEventDTO>> ParseAnalyticsBatch(std::string_view body);
std::string ToJson(const std::vector<AnalyticsEventDTO>& events);

// The paths of the API, versioned under /v1.
inline constexpr std::string_view kSignUpPath = "/v1/players";
inline constexpr std::string_view kLeaderboardsPrefix = "/v1/leaderboards/";  // + id + suffix
inline constexpr std::string_view kScoresSuffix = "/scores";                  // POST
inline constexpr std::string_view kEntriesSuffix = "/entries";                // GET ?first=0&last=4
// An entry's replay: kLeaderboardsPrefix + id + kEntriesSuffix + "/" + player id + kReplaySuffix.
inline constexpr std::string_view kReplaySuffix = "/replay";  // GET, zlib bytes
inline constexpr std::string_view kAnalyticsPath = "/v1/analytics/events";
inline constexpr std::string_view kHealthPath = "/v1/health";
inline constexpr std::string_view kSubmissionsPrefix = "/v1/submissions/";  // + id, GET

// Signed requests carry "Authorization: Bearer <playerId>:<secret>".
std::string AuthorizationValue(const PlayerCredentialsDTO& credentials);
std::optional<PlayerCredentialsDTO> ParseAuthorizationValue(std::string_view value);

}  // namespace fg::wire
