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
    void Invalidate(const std::string& board);

  private:
    struct Rows {
        std::shared_ptr<const std::vector<wire::LeaderboardDTO>> entries;
        Clock::time_point loaded;
        std::uint64_t generation = 0;
    };

    Store& store_;
    std::chrono::milliseconds maxAge_;
    std::mutex mutex_;
    std::map<std::string, Rows, std::less<>> boards_;
};

}  // namespace fg::server
