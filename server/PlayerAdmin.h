#pragma once

#include "wire/LeaderboardRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fg::server {

// What a banned player's posts are answered, and why their waiting runs were rejected.
inline constexpr std::string_view kBannedReason = wire::kBannedFromLeaderboards;

// How many rows of one table an operator's command changed.
struct TableRows {
    std::string table;
    std::int64_t rows = 0;
};

struct BanOutcome {
    bool known = false;    // the player exists
    bool changed = false;  // false: already as asked
    // A ban rejects the player's runs waiting for a verdict; entries are hidden, not deleted.
    std::int64_t pendingRejected = 0;
    std::int64_t entriesHidden = 0;
};

// One player as an operator sees them: every entry (hidden or not) and every submission.
struct PlayerReport {
    struct Entry {
        std::string board;
        std::int32_t score = 0;
        bool verified = false;
        std::int64_t achievedAt = 0;
        std::string extraData;
    };
    struct Run {
        std::int64_t id = 0;
        std::string board;
        std::int32_t score = 0;
        std::int32_t wave = 0;
        std::string hero;
        int state = 0;  // Submission::State
        std::int64_t postedAt = 0;
        std::optional<std::int64_t> decidedAt;
        std::int64_t replayBytes = 0;
        std::string reason;
    };
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> bannedAt;
    std::vector<Entry> entries;
    std::vector<Run> runs;
    std::int64_t events = 0;
};

// What operators do to one player or to old data. Each call is one transaction, and every one
// that hides or removes entries moves the roster version, so that serving processes reload
// their ranks and banned players. Player ids are bound as parameters, never spliced into SQL.
// Throws StoreError on failure.
class PlayerAdmin {
  public:
    virtual ~PlayerAdmin() = default;

    // Deletes every row that names the player, in every table; the rows deleted per table.
    virtual std::vector<TableRows> ErasePlayer(const std::string& playerId) = 0;
    virtual BanOutcome Ban(const std::string& playerId, std::int64_t now) = 0;
    virtual BanOutcome Unban(const std::string& playerId) = 0;
    // Nothing when there is no such player.
    virtual std::optional<PlayerReport> DescribePlayer(const std::string& playerId) = 0;
    // Deletes the analytics events received before `before` (ms); returns how many.
    virtual std::int64_t ExpireEvents(std::int64_t before) = 0;
};

}  // namespace fg::server
