#pragma once

// Where the server keeps players, leaderboards and analytics events. Two engines implement it:
// SQLite for one machine and PostgreSQL for several server processes sharing one database.

#include "server/SubmissionClaims.h"
#include "server/SubmissionStore.h"
#include "wire/LeaderboardRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fg::server {

class RecordStore;

// The database failed or is unreachable; the request that met it is answered with 503.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StoredEntry {
    std::string playerId;
    std::int32_t score = 0;
    std::string extraData;     // the JSON text posted with the score
    std::int32_t rank = 0;     // from 1
    bool verified = false;     // reached by a run the server played again
    std::int64_t entryId = 0;  // the row's own id, for the rank index
    std::int64_t order = 0;    // when the score was reached, among all boards' entries
};

// A signed read: rows and the caller's own entry, ranked from one state, so that the answer
// never contradicts itself.
struct PageWithEntry {
    std::vector<StoredEntry> rows;
    std::optional<StoredEntry> own;  // absent while the caller has no score
};

struct ScorePost {
    std::string board;
    std::string playerId;
    std::int32_t score = 0;
    std::string extraData;
    std::int64_t postedAt = 0;
};

struct SubmitResult {
    StoredEntry entry;      // the player's entry once its group is stored: the best score so far
    bool improved = false;  // the post replaced (or created) the entry
};

struct StoredEvent {
    std::string name;
    std::int64_t receivedAt = 0;             // server clock, milliseconds since the Unix epoch
    std::string parameters;                  // JSON object text
    std::string environment = "production";  // as the game's Floeguard-Environment header said
};

// Every method is safe to call from several threads at once and throws StoreError on failure.
class Store {
  public:
    virtual ~Store() = default;

    virtual void AddPlayer(const std::string& playerId, const std::string& secretHash,
                           std::int64_t now) = 0;
    virtual std::optional<std::string> FindSecretHash(const std::string& playerId) = 0;

    // Keeps one entry per player and board: the best score and its extra data. Equal scores rank
    // by the order in which they were first reached, and the posts of one call count as reached
    // in the order given. All of them are written in one transaction, so one commit (one disk
    // flush) stores the lot: either every post is stored or, on StoreError, none is. One result
    // per post, in order, each with its player's entry as the whole group left it.
    virtual std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) = 0;
    // How many groups of posts may commit at once, each in its own transaction.
    virtual std::size_t ConcurrentCommits() const { return 1; }
    // Entries of ranks first+1 .. first+count, best first.
    virtual std::vector<StoredEntry> ReadPage(const std::string& board, std::int32_t first,
                                              std::int32_t count) = 0;
    virtual std::optional<StoredEntry> FindEntry(const std::string& board,
                                                 const std::string& playerId) = 0;
    // Entries first+1 .. first+count and the player's own.
    virtual PageWithEntry ReadPageFor(const std::string& board, std::int32_t first,
                                      std::int32_t count, const std::string& playerId) = 0;
    // The `count` entries around the player's own, as near the middle as the board allows, and
    // that entry; the top `count` while the player has none.
    virtual PageWithEntry ReadAround(const std::string& board, const std::string& playerId,
                                     std::int32_t count) = 0;
    // ReadPageFor and ReadAround from memory alone, never waiting for the database: nothing
    // where the database would have to be read.
    virtual std::optional<PageWithEntry> KnownPageFor(const std::string& /*board*/,
                                                      std::int32_t /*first*/,
                                                      std::int32_t /*count*/,
                                                      const std::string& /*playerId*/) {
        return std::nullopt;
    }
    virtual std::optional<PageWithEntry> KnownAround(const std::string& /*board*/,
                                                     const std::string& /*playerId*/,
                                                     std::int32_t /*count*/) {
        return std::nullopt;
    }

    virtual void AddEvents(const std::string& playerId, const std::string& environment,
                           std::int64_t receivedAt,
                           const std::vector<wire::AnalyticsEventDTO>& events) = 0;
    // Oldest first.
    virtual void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) = 0;

    // Throws StoreError unless the database answers a trivial query.
    virtual void Ping() = 0;

    // An operator banned the player: their posts are refused. Known within the staleness.
    virtual bool IsBanned(const std::string& playerId) = 0;
    // Moves once this process has seen a ban, unban or erasure; what it keeps of players in
    // memory (their secrets' hashes) is read again after.
    virtual std::int64_t RosterVersion() = 0;

    // The replays waiting for or past verification; null for a store that keeps none.
    virtual SubmissionStore* submissions() { return nullptr; }
    // Leases for verification workers in other processes; null for an engine that has none.
    virtual SubmissionClaims* claims() { return nullptr; }
};

// An event's parameters as the JSON object text both engines store.
std::string ParametersJson(const wire::AnalyticsEventDTO& event);

// Only PostgreSQL is shared by processes on many machines, and has verification workers.
bool IsPostgresqlUrl(std::string_view url);

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); creates or migrates the schema and
// loads the boards' ranks. `connections` caps the PostgreSQL connection pool; `staleness` is how
// soon other processes' writes show in the ranks. Throws StoreError.
std::unique_ptr<Store> OpenStore(
    std::string_view url, std::size_t connections,
    std::chrono::milliseconds staleness = std::chrono::milliseconds(500));
// The engine alone, without the ranks in memory: for the operators' commands, which need no
// ranks and should not spend seconds loading them.
std::unique_ptr<RecordStore> OpenRecordStore(std::string_view url, std::size_t connections);

}  // namespace fg::server
