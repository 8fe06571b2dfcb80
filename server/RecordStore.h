#pragma once

#include "server/PlayerAdmin.h"
#include "server/RankIndex.h"
#include "server/Store.h"

#include <functional>
#include <optional>
#include <string_view>

namespace fg::server {

// What a database engine keeps: the records, without ranks. Ranks come from the RankIndex that
// RankedStore feeds from LoadRanks and RankChangesSince. Every method is safe to call from
// several threads at once and throws StoreError on failure.
class RecordStore {
  public:
    using RowVisit = std::function<void(std::string_view board, const RankedRow& row)>;

    virtual ~RecordStore() = default;

    virtual void AddPlayer(const std::string& playerId, const std::string& secretHash,
                           std::int64_t now) = 0;
    virtual std::optional<std::string> FindSecretHash(const std::string& playerId) = 0;
    // As Store::SubmitScores, the entries without their ranks.
    virtual std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) = 0;
    virtual std::size_t ConcurrentCommits() const { return 1; }
    // Without its rank.
    virtual std::optional<StoredEntry> FindEntry(const std::string& board,
                                                 const std::string& playerId) = 0;
    // Up to `count` entries in rank order from the one at `from` (included), or from the top;
    // an index seek, whatever the depth. Without their ranks.
    virtual std::vector<StoredEntry> ReadPageFrom(const std::string& board,
                                                  std::optional<RankKey> from,
                                                  std::int32_t count) = 0;
    // ReadPageFrom and FindEntry together, in one round trip to the database where it has them.
    virtual PageWithEntry ReadPageAndEntry(const std::string& board, std::optional<RankKey> from,
                                           std::int32_t count, const std::string& playerId) = 0;
    virtual void AddEvents(const std::string& playerId, const std::string& environment,
                           std::int64_t receivedAt,
                           const std::vector<wire::AnalyticsEventDTO>& events) = 0;
    virtual void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) = 0;
    // Throws StoreError unless the database answers a trivial query.
    virtual void Ping() = 0;
    virtual SubmissionStore* submissions() { return nullptr; }
    virtual SubmissionClaims* claims() { return nullptr; }

    // Every entry of every board, in no particular order, from one state of the database;
    // returns the horizon from which RankChangesSince finds whatever came after that state.
    virtual std::int64_t LoadRanks(const RowVisit& visit) = 0;
    // The entries written at or after `horizon` (and perhaps some before): committed ones only,
    // by any process. Returns the horizon for the next call.
    virtual std::int64_t RankChangesSince(std::int64_t horizon, const RowVisit& visit) = 0;
    // Neither of the two above visits a banned player's entries, nor does any read of rows.

    // Moves with every ban, unban and erasure: entries went or came back, which the changes
    // above cannot show, so the ranks are loaded again.
    virtual std::int64_t RosterVersion() = 0;
    virtual std::vector<std::string> BannedPlayers() = 0;
    virtual PlayerAdmin& admin() = 0;
};

}  // namespace fg::server
