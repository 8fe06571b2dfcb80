#pragma once

#include "platform/prefs/Sqlite.h"
#include "server/Store.h"

#include <mutex>

namespace fg::server {

// One connection in WAL mode behind a lock: SQLite serialises writers anyway, and the server's
// hottest read (the top page) is cached above the store.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& path);

    void AddPlayer(const std::string& playerId, const std::string& secretHash,
                   std::int64_t now) override;
    std::optional<std::string> FindSecretHash(const std::string& playerId) override;
    SubmitResult SubmitScore(const std::string& board, const std::string& playerId,
                             std::int32_t score, const std::string& extraData,
                             std::int64_t now) override;
    std::vector<StoredEntry> ReadPage(const std::string& board, std::int32_t first,
                                      std::int32_t count) override;
    std::optional<StoredEntry> FindEntry(const std::string& board,
                                         const std::string& playerId) override;
    void AddEvents(const std::string& playerId, const std::string& environment,
                   std::int64_t receivedAt,
                   const std::vector<wire::AnalyticsEventDTO>& events) override;
    void ForEachEvent(const std::function<void(const StoredEvent&)>& visit) override;

  private:
    void Migrate();
    void Run(const char* sql);
    sqlite3_stmt* Statement(SqliteStatement& slot, const char* sql);
    std::optional<StoredEntry> FindEntryLocked(const std::string& board,
                                               const std::string& playerId);
    [[noreturn]] void Fail(std::string_view what);

    std::mutex mutex_;
    SqliteConnection db_;
    SqliteStatement insertPlayer_, findSecret_, upsertScore_, readPage_, findEntry_, insertEvent_,
        readEvents_;
};

}  // namespace fg::server
