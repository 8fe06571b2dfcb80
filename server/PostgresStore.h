/*
 * Declares one object that serves scores, events, submissions, worker claims and player
 * administration from a PostgreSQL database. Callers reach the submission, claim and admin sides
 * through accessors that hand back this same object, so those roles share its state. Pooled
 * connections sit in an idle list with a mutex and a condition variable beside it, while waiting
 * for posts has a separate connection and mutex.
 */
#pragma once

#include "server/RecordStore.h"
#include "server/SubmissionClaims.h"

#include <pqxx/connection>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace fg::server {

// A small pool of connections, one per server thread, each with the statements prepared. Any
// number of server processes may share the database.
class PostgresStore final : public RecordStore,
                            public SubmissionStore,
                            public SubmissionClaims,
                            public PlayerAdmin {
  public:
    PostgresStore(const std::string& url, std::size_t connections);
    // Must be defined where PostReceiver is a complete type, because destroying receiver_ deletes
    // one; defaulting it in this header would fail to compile wherever that class is only
    // declared.
    ~PostgresStore() override;

    void AddPlayer(const std::string& playerId, const std::string& secretHash,
                   std::int64_t now) override;
    std::optional<std::string> FindSecretHash(const std::string& playerId) override;
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override;
    // Half the pool, so that the serving threads' reads still find a connection. Groups write
    // their rows in key order, so concurrent ones cannot deadlock.
    std::size_t ConcurrentCommits() const override {
        // Integer division rounds down, so 5 connections allow 2 commits; a pool of 1 gives 0,
        // which the maximum lifts to 1. It uses the configured size, not idle_, so the answer does
        // not vary as connections are taken and returned.
        return std::max<std::size_t>(connections_ / 2, 1);
    }
    std::optional<StoredEntry> FindEntry(const std::string& board,
                                         const std::string& playerId) override;
    std::vector<StoredEntry> ReadPageFrom(const std::string& board, std::optional<RankKey> from,
                                          std::int32_t count) override;
    PageWithEntry ReadPageAndEntry(const std::string& board, std::optional<RankKey> from,
                                   std::int32_t count, const std::string& playerId) override;
    void AddEvents(const std::string& playerId, const std::string& environment,
                   std::int64_t receivedAt,
                   const std::vector<wire::AnalyticsEventDTO>& events) override;
    void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) override;
    void Ping() override;
    // Points to this object and passes no ownership, so it must not be deleted and is good only
    // while the store lives. The same goes for claims() and admin().
    SubmissionStore* submissions() override { return this; }
    SubmissionClaims* claims() override { return this; }
    std::int64_t LoadRanks(const RowVisit& visit) override;
    std::int64_t RankChangesSince(std::int64_t horizon, const RowVisit& visit) override;
    std::int64_t RosterVersion() override;
    std::vector<std::string> BannedPlayers() override;
    PlayerAdmin& admin() override { return *this; }

    std::vector<TableRows> ErasePlayer(const std::string& playerId) override;
    BanOutcome Ban(const std::string& playerId, std::int64_t now) override;
    BanOutcome Unban(const std::string& playerId) override;
    std::optional<PlayerReport> DescribePlayer(const std::string& playerId) override;
    std::int64_t ExpireEvents(std::int64_t before) override;

    std::int64_t AddSubmission(const Submission& submission) override;
    std::optional<Submission> FindSubmission(std::int64_t id) override;
    std::vector<PendingSubmission> PendingSubmissions(std::int64_t afterId,
                                                      std::size_t limit) override;
    PendingCounts CountPending(const std::string& playerId, const std::string& address) override;
    void Decide(std::int64_t id, const SubmissionVerdict& verdict, std::int64_t now) override;
    std::optional<Submission> FindEntrySubmission(const std::string& board,
                                                  const std::string& playerId) override;
    std::int64_t ForgetReplays(std::int64_t before) override;
    SubmissionCounts CountSubmissions() override;

    std::optional<ClaimedSubmission> Claim(const std::string& worker,
                                           std::chrono::milliseconds lease) override;
    void Release(std::int64_t id, const std::string& worker) override;
    // On a connection of its own, outside the pool.
    bool AwaitPost(std::chrono::milliseconds timeout) override;
    void ReportWorker(const WorkerReport& report) override;
    void RemoveWorker(const std::string& worker) override;
    WorkersSeen SeeWorkers(std::chrono::milliseconds window) override;

  private:
    class Lease;
    class PostReceiver;
    std::unique_ptr<pqxx::connection> Connect();

    std::string url_;
    // ConcurrentCommits reads this without a lock, so it must not change once other threads use
    // the store.
    std::size_t connections_;
    std::mutex mutex_;
    std::condition_variable returned_;
    // A unique_ptr gives each connection one owner at a time, which matters because two threads
    // must not use one pqxx connection at once.
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    // Separate from mutex_, so holding it through a long wait does not block threads that need the
    // pool.
    std::mutex listenMutex_;
    std::unique_ptr<pqxx::connection> listener_;
    // Declared after listener_, so it is destroyed first, while that connection still exists.
    std::unique_ptr<PostReceiver> receiver_;
    bool posted_ = false;
};

}  // namespace fg::server
