/*
 * Converts leaderboard pages, credentials, score posts, analytics batches and refusals between
 * structs and JSON text, and credentials to and from the Authorization value. The JSON parsers
 * start with Parse, check that the root is an object, then pull fields out with shared readers.
 * Page answers go through ReadIfFits, where a bad field costs only itself; the other records fail
 * whole on a known field of the wrong type. The readers accept a missing key, so a parser that
 * requires one has to check for it.
 */
#include "wire/LeaderboardRecords.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <type_traits>

namespace fg::wire {
namespace {

using nlohmann::json;

// Malformed text gives a discarded value instead of an exception. That value is not an object, so
// the is_object() test in each caller covers bad syntax and a wrong root type alike.
json Parse(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// Each reader leaves `out` as it is when the key is missing and fails on a value of the wrong
// type, so "missing" and "wrong" can never be confused.
bool ReadText(const json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

// Checks the range in the type the library stored, before narrowing. For an int32 field,
// 3000000000 exceeds 2147483647 and fails, and -3000000000 fails the lower bound. Floats, booleans
// and null fail as well.
template <typename Int>
bool ReadInt(const json& object, const char* key, Int& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    // Unsigned comes first because is_number_integer() is true for it too: a value above the int64
    // maximum, read as int64, would turn negative and slip into an int64 field.
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            return false;
        out = static_cast<Int>(value);
        return true;
    }
    if (!it->is_number_integer())
        return false;
    auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        return false;
    out = static_cast<Int>(value);
    return true;
}

// Stops at the first field that fails, so `out` may be partly filled when this returns false.
bool ReadExtraData(const json& object, LeaderboardExtraDataDTO& out) {
    return object.is_object() && ReadText(object, "name", out.name) &&
           ReadText(object, "characterCode", out.characterCode);
}

// A page is read field by field: a known key holding null, or a value its field cannot hold,
// reads as missing. One bad field from the server loses that field, not the page.
template <typename Field>
void ReadIfFits(const json& object, const char* key, Field& out) {
    // The result can be dropped because a reader that fails has not touched `out`, so the field
    // keeps its default.
    if constexpr (std::is_same_v<Field, std::string>) {
        (void)ReadText(object, key, out);
    } else {
        (void)ReadInt(object, key, out);
    }
}

// The object under `key`; null when the key is missing or holds anything but an object.
const json* FoundObject(const json& object, const char* key) {
    // The pointer leads into `object` and is good only as long as that value lives unchanged.
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

// `verification` is not read, so an entry parsed here and written out again goes without it.
LeaderboardDTO ReadEntry(const json& object) {
    LeaderboardDTO entry;
    ReadIfFits(object, "playerId", entry.playerId);
    ReadIfFits(object, "score", entry.score);
    ReadIfFits(object, "rank", entry.rank);
    if (const json* data = FoundObject(object, "data")) {
        ReadIfFits(*data, "name", entry.data.name);
        ReadIfFits(*data, "characterCode", entry.data.characterCode);
    }
    return entry;
}

json EntryJson(const LeaderboardDTO& entry) {
    json object = {
        {"playerId", entry.playerId},
        {"score", entry.score},
        {"data", {{"name", entry.data.name}, {"characterCode", entry.data.characterCode}}},
        {"rank", entry.rank}};
    // An empty verification leaves the key out altogether rather than sending an empty string.
    if (!entry.verification.empty())
        object["verification"] = entry.verification;
    return object;
}

}  // namespace

std::optional<LeaderboardResponsesDTO> ParseLeaderboardResponse(std::string_view body) {
    json root = Parse(body);
    if (!root.is_object())
        return std::nullopt;
    LeaderboardResponsesDTO response;
    const json* data = FoundObject(root, "data");
    // An object without a usable "data" is still a valid answer: an empty page, not a failure.
    if (data == nullptr)
        return response;
    LeaderboardDataDTO& page = response.data;
    ReadIfFits(*data, "entryType", page.entryType);
    ReadIfFits(*data, "serverTime", page.serverTime);
    if (auto list = data->find("leaderboard"); list != data->end() && list->is_array()) {
        for (const json& item : *list) {
            // Something that is not an entry at all takes no row.
            if (item.is_object())
                page.leaderboard.push_back(ReadEntry(item));
        }
    }
    // Stays unset unless the key holds an object, so "no own entry" differs from an entry of
    // zeros.
    if (const json* own = FoundObject(*data, "playerEntry"))
        page.playerEntry = ReadEntry(*own);
    return response;
}

std::string ToJson(const LeaderboardResponsesDTO& response) {
    const LeaderboardDataDTO& page = response.data;
    // Starts as an array so that a page without entries is written as [] and not null.
    json list = json::array();
    for (const LeaderboardDTO& entry : page.leaderboard)
        list.push_back(EntryJson(entry));
    json data = {
        {"entryType", page.entryType}, {"serverTime", page.serverTime}, {"leaderboard", list}};
    if (page.playerEntry)
        data["playerEntry"] = EntryJson(*page.playerEntry);
    return json{{"data", data}}.dump();
}

std::string ToJson(const LeaderboardDTO& entry) {
    return EntryJson(entry).dump();
}

std::optional<LeaderboardExtraDataDTO> ParseExtraData(std::string_view text) {
    json object = Parse(text);
    if (!object.is_object())
        return std::nullopt;
    // Checks unknown keys too: {"name":"A","x":1} is refused, while {"name":"A","x":"1"} passes
    // and x is dropped. After this loop ReadExtraData cannot meet a wrong type, so its result
    // needs no check.
    for (const auto& item : object.items()) {
        if (!item.value().is_string())
            return std::nullopt;
    }
    LeaderboardExtraDataDTO extra;
    ReadExtraData(object, extra);
    return extra;
}

std::optional<PlayerCredentialsDTO> ParsePlayerCredentials(std::string_view body) {
    json root = Parse(body);
    PlayerCredentialsDTO credentials;
    // ReadText lets a missing key through with the field still empty, so the empty() tests refuse
    // absent and blank values alike.
    if (!root.is_object() || !ReadText(root, "playerId", credentials.playerId) ||
        !ReadText(root, "secret", credentials.secret) || credentials.playerId.empty() ||
        credentials.secret.empty()) {
        return std::nullopt;
    }
    return credentials;
}

std::string ToJson(const PlayerCredentialsDTO& credentials) {
    return json{{"playerId", credentials.playerId}, {"secret", credentials.secret}}.dump();
}

std::optional<ScorePostDTO> ParseScorePost(std::string_view body) {
    json root = Parse(body);
    ScorePostDTO post;
    // Only the score is required, hence contains(): without it, a post lacking a score would read
    // as 0. The other fields keep their defaults when missing.
    if (!root.is_object() || !root.contains("score") || !ReadInt(root, "score", post.score) ||
        !ReadText(root, "extraData", post.extraData) || !ReadInt(root, "wave", post.wave) ||
        !ReadText(root, "replay", post.replay) || !ReadInt(root, "rules", post.rules)) {
        return std::nullopt;
    }
    return post;
}

std::string ToJson(const ScorePostDTO& post) {
    json root = {{"score", post.score}, {"extraData", post.extraData}};
    // Wave and rules travel only with a replay; without one they are dropped even if set, and the
    // reader sees 0 for both.
    if (!post.replay.empty()) {
        root["wave"] = post.wave;
        root["replay"] = post.replay;
        if (post.rules != 0)
            root["rules"] = post.rules;
    }
    return root.dump();
}

std::optional<std::string> ParseErrorText(std::string_view body) {
    json root = Parse(body);
    std::string text;
    // contains() separates a body without "error" from one whose error is an empty string, which
    // is returned as empty text.
    if (!root.is_object() || !root.contains("error") || !ReadText(root, "error", text))
        return std::nullopt;
    return text;
}

// One bad event refuses the whole batch. An event needs a non-empty name; a missing time reads as
// 0 and missing parameters as an empty map.
std::optional<std::vector<AnalyticsEventDTO>> ParseAnalyticsBatch(std::string_view body) {
    json root = Parse(body);
    if (!root.is_object())
        return std::nullopt;
    auto list = root.find("events");
    if (list == root.end() || !list->is_array())
        return std::nullopt;
    std::vector<AnalyticsEventDTO> events;
    for (const json& item : *list) {
        AnalyticsEventDTO event;
        if (!item.is_object() || !ReadText(item, "name", event.name) || event.name.empty() ||
            !ReadInt(item, "time", event.time)) {
            return std::nullopt;
        }
        if (auto parameters = item.find("parameters"); parameters != item.end()) {
            if (!parameters->is_object())
                return std::nullopt;
            for (const auto& parameter : parameters->items()) {
                const json& value = parameter.value();
                if (value.is_string()) {
                    event.parameters[parameter.key()] = value.get<std::string>();
                    continue;
                }
                // What is not a string must be an integer that fits int32, so 1.5, true, null or
                // 3000000000 refuses the batch.
                std::int32_t number = 0;
                if (!ReadInt(*parameters, parameter.key().c_str(), number))
                    return std::nullopt;
                event.parameters[parameter.key()] = number;
            }
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::string ToJson(const std::vector<AnalyticsEventDTO>& events) {
    json list = json::array();
    for (const AnalyticsEventDTO& event : events) {
        // Starts as an object so that an event without parameters writes {}; a null here would be
        // refused by ParseAnalyticsBatch.
        json parameters = json::object();
        // A named pair, not a structured binding: clang 14 cannot capture those in a lambda.
        for (const auto& parameter : event.parameters) {
            // Visiting keeps the held type: an integer goes out as a JSON number, a string as a
            // JSON string.
            std::visit([&](const auto& v) { parameters[parameter.first] = v; }, parameter.second);
        }
        list.push_back({{"name", event.name}, {"time", event.time}, {"parameters", parameters}});
    }
    return json{{"events", list}}.dump();
}

// The id must not contain a colon, since the parser below splits at the first one.
std::string AuthorizationValue(const PlayerCredentialsDTO& credentials) {
    return "Bearer " + credentials.playerId + ":" + credentials.secret;
}

std::optional<PlayerCredentialsDTO> ParseAuthorizationValue(std::string_view value) {
    constexpr std::string_view kScheme = "Bearer ";
    // The match is exact, including case and the single space.
    if (value.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    value.remove_prefix(kScheme.size());
    // Splitting at the first colon lets the secret contain more: "Bearer p1:a:b" gives id "p1" and
    // secret "a:b". The test after it refuses a missing colon, an empty id and an empty secret.
    auto colon = value.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == value.size())
        return std::nullopt;
    return PlayerCredentialsDTO{std::string(value.substr(0, colon)),
                                std::string(value.substr(colon + 1))};
}

}  // namespace fg::wire
