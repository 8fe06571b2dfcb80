#pragma once

#include "server/Store.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace fg::server {

// The first rows of each leaderboard, kept in memory because nearly every read asks for the top
// five. A write that changes a board drops its rows; `maxAge` bounds how stale they get when
// other processes write to the same database.
// The record the API answers with for a stored entry.
wire::LeaderboardDTO EntryRecord(const StoredEntry& entry);

class TopPageCache {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::int32_t kRows = 100;

    TopPageCache(Store& store, std::chrono::milliseconds maxAge) : store_(store), maxAge_(maxAge) {}

    // Entries first+1 .. first+count, their extra data already read; rows past the cached ones
    // come from the store.
    std::vector<wire::LeaderboardDTO> Read(const std::string& board, std::int32_t first,
                                           std::int32_t count);
    // The whole answer to an anonymous read of those entries, as wire::ToJson writes it. Nearly
    // every read asks for the same top five, so the text is built once per load of the rows and
    // only the clock is written in per answer.
    std::string AnonymousPage(const std::string& board, std::int32_t first, std::int32_t count,
                              std::int64_t serverTime);
    // That answer from memory alone: nothing when its text is not kept, or is stale and
    // `evenIfStale` is not set (a database that does not answer leaves stale rows to serve).
    std::optional<std::string> CachedAnonymousPage(const std::string& board, std::int32_t first,
                                                   std::int32_t count, std::int64_t serverTime,
                                                   bool evenIfStale);
    void Invalidate(const std::string& board);

  private:
    // An answer's text around its serverTime value.
    struct PageText {
        std::string beforeTime;
        std::string afterTime;

        std::string At(std::int64_t serverTime) const;
    };
    using Entries = std::shared_ptr<const std::vector<wire::LeaderboardDTO>>;
    struct Rows {
        Entries entries;
        Clock::time_point loaded;
        // A write changed the board since: read again, but kept for when the store is stuck.
        bool outdated = false;
        std::uint64_t generation = 0;
        // By (first, count), for the rows in `entries`; a few shapes at most.
        std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<const PageText>> pages;
    };
    static constexpr std::size_t kMaxPageShapes = 16;

    // The first rows, reloaded when stale; `cached` says whether they are the ones kept, so
    // that what is built from them may be kept too.
    Entries Load(const std::string& board, bool& cached);

    Store& store_;
    std::chrono::milliseconds maxAge_;
    std::mutex mutex_;
    std::map<std::string, Rows, std::less<>> boards_;
};

}  // namespace fg::server
