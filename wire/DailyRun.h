#pragma once

// GET /v1/daily: the day's run as the server announces it. Every player gets the same seed for a
// UTC day, and the day's own board takes the runs played on it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fg::wire {

inline constexpr std::string_view kDailyPath = "/v1/daily";

// The refusals (409) of a post to a daily board that the game shows the player, in these words:
// a later run of a day the player has played, and a run posted after its day's board closed.
inline constexpr std::string_view kDailyRunPlayedAlready =
    "you have played this day's daily run already: only the first run of the day ranks";
inline constexpr std::string_view kDailyRunOver = "that day's daily run is over: today's is open";

struct DailyRunDTO {
    std::string date;         // "2027-01-02", the UTC day
    std::uint64_t seed = 0;   // the run's random seed on that day
    std::string board;        // the day's board: "daily-2027-01-02"
    std::int64_t endsAt = 0;  // the day's turn, milliseconds since the Unix epoch
    std::int64_t serverTime = 0;
};

// Nothing unless every field is there with its type and the board and date are set.
std::optional<DailyRunDTO> ParseDailyRun(std::string_view body);
std::string ToJson(const DailyRunDTO& daily);

}  // namespace fg::wire
