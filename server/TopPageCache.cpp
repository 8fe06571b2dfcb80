#include "server/TopPageCache.h"

namespace fg::server {
namespace {

std::vector<wire::LeaderboardDTO> Records(const std::vector<StoredEntry>& entries) {
    std::vector<wire::LeaderboardDTO> records;
    records.reserve(entries.size());
    for (const StoredEntry& entry : entries)
        records.push_back(EntryRecord(entry));
    return records;
}

}  // namespace

wire::LeaderboardDTO EntryRecord(const StoredEntry& entry) {
    // The stored text passed ParseExtraData on the way in.
    return {entry.playerId, entry.score,
            wire::ParseExtraData(entry.extraData).value_or(wire::LeaderboardExtraDataDTO{}),
            entry.rank, entry.verified ? "verified" : "unverified"};
}

std::vector<wire::LeaderboardDTO> TopPageCache::Read(const std::string& board, std::int32_t first,
                                                     std::int32_t count) {
    if (first + count > kRows)
        return Records(store_.ReadPage(board, first, count));
    std::shared_ptr<const std::vector<wire::LeaderboardDTO>> entries;
    std::uint64_t generation = 0;
    auto now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        Rows& rows = boards_[board];
        if (rows.entries && now - rows.loaded < maxAge_)
            entries = rows.entries;
        generation = rows.generation;
    }
    if (!entries) {
        entries = std::make_shared<const std::vector<wire::LeaderboardDTO>>(
            Records(store_.ReadPage(board, 0, kRows)));
        std::lock_guard lock(mutex_);
        Rows& rows = boards_[board];
        // A write that landed while we read makes these rows stale: serve them, keep nothing.
        if (rows.generation == generation) {
            rows.entries = entries;
            rows.loaded = now;
        }
    }
    auto begin = std::min(entries->size(), static_cast<std::size_t>(first));
    auto end = std::min(entries->size(), static_cast<std::size_t>(first + count));
    return {entries->begin() + static_cast<std::ptrdiff_t>(begin),
            entries->begin() + static_cast<std::ptrdiff_t>(end)};
}

void TopPageCache::Invalidate(const std::string& board) {
    std::lock_guard lock(mutex_);
    Rows& rows = boards_[board];
    rows.entries.reset();
    ++rows.generation;
}

}  // namespace fg::server
