#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fg::server {

// The boards of daily runs are named "daily-YYYY-MM-DD"; the stores let such a board take one
// submission a player (their 'daily-%' index).
inline constexpr std::string_view kDailyBoardPrefix = "daily-";
bool IsDailyBoard(std::string_view board);

// The daily run: each UTC day has one seed, the same for every player, and a board of its own.
// The seed is an HMAC of the date under a secret only the server holds, so no one can play
// tomorrow's run before its day. Safe to use from several threads at once.
class DailyRun {
  public:
    // Milliseconds since the Unix epoch; the system clock unless a test sets its own.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kDayMilliseconds = 24 * 60 * 60 * 1000;
    // A run begun just before the turn may still be posted to its day's board this long after.
    static constexpr std::int64_t kLatePostMilliseconds = 3 * 60 * 60 * 1000;

    struct Day {
        std::int64_t number = 0;  // days since 1970-01-01
        std::string date;         // "YYYY-MM-DD"
        std::string board;
        std::uint64_t seed = 0;
        std::int64_t endsAt = 0;  // the next turn, milliseconds since the Unix epoch
    };

    DailyRun(std::string secret, Clock clock);

    std::int64_t Now() const { return clock_(); }
    Day Today() const { return DayNumbered(TodayNumber()); }
    // The day a daily board belongs to, if its name is one.
    std::optional<Day> DayOfBoard(std::string_view board) const;
    // A board readers may see: a day that has begun.
    bool Readable(std::string_view board) const;
    // A board that takes runs now: today's, and yesterday's for a while after the turn.
    bool Postable(std::string_view board) const;

  private:
    std::int64_t TodayNumber() const;
    Day DayNumbered(std::int64_t number) const;

    std::string secret_;
    Clock clock_;
};

struct DailySecret {
    std::string secret;
    std::string error;  // names the file and what is wrong, never its content
};
// The secret in `file`: its text without surrounding white space, at least 32 characters. With
// `makeWhenMissing`, a missing file is made with 32 random bytes in hex, readable by its owner
// only, and a file another process made meanwhile is the one read; without, it is an error (a
// verification worker must use the serving processes' secret, not a new one).
DailySecret LoadDailySecret(const std::filesystem::path& file, bool makeWhenMissing = true);

}  // namespace fg::server
