/*
 * Keeps records, submissions and player administration in one SQLite connection, with one class
 * implementing all three interfaces. The connection and its prepared statements are state shared
 * by every caller under one mutex. That mutex is not recursive, so a method holding it must use
 * the private helpers rather than call another method that locks. InTransaction is the bracket for
 * work that must be stored whole: it runs a callable between BEGIN and COMMIT and undoes it on an
 * exception.
 */
#pragma once

#include "platform/prefs/Sqlite.h"
#include "server/RecordStore.h"

#include <initializer_list>
#include <mutex>
#include <type_traits>
#include <variant>

namespace fg::server {

// One connection in WAL mode behind a lock: SQLite serialises writers anyway, and the server's
// hottest read (the top page) is cached above the store.
class SqliteStore final : public RecordStore, public SubmissionStore, public PlayerAdmin {
  public:
    explicit SqliteStore(const std::string& path);

    void AddPlayer(const std::string& playerId, const std::string& secretHash,
                   std::int64_t now) override;
    std::optional<std::string> FindSecretHash(const std::string& playerId) override;
    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override;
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
    // The submissions live in this same object, so the pointer is not the caller's to delete and
    // is good only while the store exists.
    SubmissionStore* submissions() override { return this; }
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

  private:
    using SqlValue = std::variant<std::string_view, std::int64_t>;
    bool UpsertScoreLocked(const std::string& board, const std::string& playerId,
                           std::int32_t score, const std::string& extraData, std::int64_t now,
                           bool verified, std::int64_t order);
    std::optional<Submission> FindSubmissionLocked(std::int64_t id);
    // Visits (board, entry id, score, order) rows of `statement`; the largest order seen.
    std::int64_t VisitRanks(sqlite3_stmt* statement, std::int64_t largest, const RowVisit& visit);
    void Migrate();
    void Run(const char* sql);
    void RollBack();
    // Runs `body` in one immediate transaction: committed when it returns, rolled back when it
    // throws.
    template <typename Body>
    auto InTransaction(Body body) -> decltype(body()) {
        // IMMEDIATE takes SQLite's write lock here rather than at the first write, so a body that
        // reads and then writes cannot lose its turn to another connection in between. It stands
        // outside the try because a BEGIN that failed leaves nothing to roll back. SQLite does not
        // nest BEGIN, so a body must not call InTransaction again.
        Run("BEGIN IMMEDIATE");
        try {
            // A void body has no result to hold over the COMMIT, and the other branch would not
            // compile for it.
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                Run("COMMIT");
            } else {
                // Held by value until COMMIT has returned, so the caller gets no answer for work
                // that was not stored. A COMMIT that throws is inside the try and is rolled back
                // like a failing body.
                auto result = body();
                Run("COMMIT");
                return result;
            }
        } catch (...) {
            // Runs while the body's exception is being handled: one thrown from here would replace
            // the original that is about to be rethrown.
            RollBack();
            throw;
        }
    }
    sqlite3_stmt* Statement(SqliteStatement& slot, const char* sql);
    std::optional<StoredEntry> FindEntryLocked(const std::string& board,
                                               const std::string& playerId, bool visibleOnly);
    // One statement of the operators', prepared afresh (they are rare), with its texts and
    // integers bound in order; the rows it changed.
    std::int64_t Change(const char* sql, std::initializer_list<SqlValue> values);
    std::int64_t CountRows(const char* sql, const std::string& playerId);
    void BumpRosterVersion();
    [[noreturn]] void Fail(std::string_view what);

    std::mutex mutex_;
    // Declared before the statements because members are destroyed in reverse order: the
    // statements must go first, as SQLite expects them finalized before their connection is
    // closed.
    SqliteConnection db_;
    SqliteStatement insertPlayer_, findSecret_, upsertScore_, pageTies_, pageBelow_, findEntry_,
        insertEvent_, readEvents_, insertSubmission_, findSubmission_, pendingSubmissions_,
        decideSubmission_, forgetReplays_, countSubmissions_, lastOrder_, allRanks_, rankChanges_,
        countPending_, findVisibleEntry_, rosterVersion_, findEntrySubmission_;
};

}  // namespace fg::server
