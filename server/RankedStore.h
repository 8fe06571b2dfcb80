#pragma once

#include "server/RankIndex.h"
#include "server/RecordStore.h"
#include "server/RowCache.h"
#include "server/Store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

namespace fg::server {

// A store whose ranks come from memory instead of counting rows: the RankIndex is loaded from
// the engine at start, takes in this process's commits as soon as they are on the disk, and
// follows what other processes write on a thread of its own, `staleness` apart. A ban, unban or
// erasure (which other processes' changes cannot show) moves the roster version, and the
// follower then loads the banned players and the whole index again. The database stays the
// record: the index holds only keys, and rows come from the database, or from memory where the
// state the index holds was read or committed before. A signed read whose rows and caller are
// all in memory is answered from them under one lock of the index, without the database. A
// rank costs a search in memory, never work inside a write transaction or a count of rows.
class RankedStore final : public Store {
  public:
    RankedStore(std::unique_ptr<RecordStore> records, std::chrono::milliseconds staleness);
    ~RankedStore() override;
    RankedStore(const RankedStore&) = delete;
    RankedStore& operator=(const RankedStore&) = delete;

    void AddPlayer(const std::string& playerId, const std::string& secretHash,
                   std::int64_t now) override {
        records_->AddPlayer(playerId, secretHash, now);
    }
    std::optional<std::string> FindSecretHash(const std::string& playerId) override {
        return records_->FindSecretHash(playerId);
    }
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override;
    std::size_t ConcurrentCommits() const override { return records_->ConcurrentCommits(); }
    std::vector<StoredEntry> ReadPage(const std::string& board, std::int32_t first,
                                      std::int32_t count) override;
    std::optional<StoredEntry> FindEntry(const std::string& board,
                                         const std::string& playerId) override;
    PageWithEntry ReadPageFor(const std::string& board, std::int32_t first, std::int32_t count,
                              const std::string& playerId) override;
    PageWithEntry ReadAround(const std::string& board, const std::string& playerId,
                             std::int32_t count) override;
    std::optional<PageWithEntry> KnownPageFor(const std::string& board, std::int32_t first,
                                              std::int32_t count,
                                              const std::string& playerId) override {
        return FromMemory(board, first, count, playerId);
    }
    std::optional<PageWithEntry> KnownAround(const std::string& board, const std::string& playerId,
                                             std::int32_t count) override {
        return FromMemory(board, std::nullopt, count, playerId);
    }
    void AddEvents(const std::string& playerId, const std::string& environment,
                   std::int64_t receivedAt,
                   const std::vector<wire::AnalyticsEventDTO>& events) override {
        records_->AddEvents(playerId, environment, receivedAt, events);
    }
    void Ping() override { records_->Ping(); }
    void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) override {
        records_->ForEachEvent(visit);
    }
    SubmissionStore* submissions() override { return records_->submissions(); }
    SubmissionClaims* claims() override { return records_->claims(); }
    bool IsBanned(const std::string& playerId) override;
    std::int64_t RosterVersion() override { return rosterVersion_.load(); }

  private:
    // The entry is in an older state than the one the index holds.
    bool OlderThanIndexed(const std::string& board, const StoredEntry& entry);
    // The key a page from rank `first` + 1 starts at (none: from the top); nothing past the end
    // of the board.
    std::optional<std::optional<RankKey>> PageStart(const std::string& board, std::int32_t first);
    // The caller's entry, newer than or as new as what the index holds.
    std::optional<StoredEntry> OwnEntry(const std::string& board, const std::string& playerId);
    // Rows from the index's key at `first`; empty past the end of the board.
    std::vector<StoredEntry> RowsFrom(const std::string& board, std::int32_t first,
                                      std::int32_t count);
    // Takes the rows' states into the index and ranks them and `own` from that one state. Rows
    // read before a newer state reached the index are dropped: that entry now ranks higher.
    // `generation` is the index's as the rows were about to be read.
    void Rank(const std::string& board, std::vector<StoredEntry>& rows,
              std::optional<StoredEntry>* own, std::uint64_t generation);
    // The page and the caller's entry from memory alone, as the index holds them; nothing when
    // one of them is not there. `first` none: around the caller.
    std::optional<PageWithEntry> FromMemory(const std::string& board,
                                            std::optional<std::int32_t> first, std::int32_t count,
                                            const std::string& playerId);
    // Keeps what a read from the database found, for the reads after it.
    void Remember(const std::string& board, const PageWithEntry& page, const std::string& playerId);
    void Follow();
    // The banned players, then every visible entry's key from one state into the index;
    // returns the horizon for the follower.
    std::int64_t LoadRoster();

    std::unique_ptr<RecordStore> records_;
    RankIndex index_;
    const std::chrono::milliseconds staleness_;
    RowCache rows_;
    std::int64_t horizon_ = 0;  // the follower's own
    // The roster version the index and the banned players were loaded at.
    std::atomic<std::int64_t> rosterVersion_ = 0;
    std::shared_mutex bannedMutex_;
    std::unordered_set<std::string> banned_;
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    bool stopping_ = false;
    std::thread follower_;
};

}  // namespace fg::server
