#pragma once

// GET /v1/daily: the day's run as the server announces it. Every player gets the same seed for a
// UTC day, and the day's own board takes the runs played on it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fg::wire {

inline constexpr std::string_view kDailyPath = "/v1/daily";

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
