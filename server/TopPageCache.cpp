/*
 * Answers reads of a leaderboard's first kRows entries from memory and sends pages that reach past
 * them to the store. Read and AnonymousPage go through Load, which reads the store without holding
 * mutex_ and compares the board's generation before and after to learn whether Invalidate ran
 * meanwhile. Finished JSON texts are kept beside the rows they were built from and dropped when
 * those rows are replaced. CachedAnonymousPage does not touch the store, so it finds only texts
 * that an earlier AnonymousPage left.
 */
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

TopPageCache::Entries TopPageCache::Load(const std::string& board, bool& cached) {
    Entries entries;
    std::uint64_t generation = 0;
    // Taken before the store is read, so the time the read takes counts toward the rows' age.
    auto now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        Rows& rows = boards_[board];
        if (rows.entries && !rows.outdated && now - rows.loaded < maxAge_) {
            cached = true;
            return rows.entries;
        }
        generation = rows.generation;
    }
    entries = std::make_shared<const std::vector<wire::LeaderboardDTO>>(
        Records(store_.ReadPage(board, 0, kRows)));
    std::lock_guard lock(mutex_);
    Rows& rows = boards_[board];
    // A write that landed while we read makes these rows stale: serve them, and keep them only
    // as outdated ones, for when the store stops answering.
    cached = rows.generation == generation;
    // Rows that another thread loaded after the write are left alone. Say this load starts at
    // generation 4, a write makes it 5 and a second load keeps its rows at 5: this one finds 4
    // against 5, and the newer rows stay.
    if (cached || !rows.entries || rows.outdated) {
        rows.entries = entries;
        rows.loaded = now;
        rows.outdated = !cached;
        // These texts show the rows just replaced; left in place they would be served as if built
        // from the new ones.
        rows.pages.clear();
    }
    return entries;
}

std::vector<wire::LeaderboardDTO> TopPageCache::Read(const std::string& board, std::int32_t first,
                                                     std::int32_t count) {
    // A page may end exactly at the last cached row: first 95 with count 5 is served from memory,
    // first 96 with count 5 goes to the store.
    if (first + count > kRows)
        return Records(store_.ReadPage(board, first, count));
    bool cached = false;
    Entries entries = Load(board, cached);
    // Both ends are clamped to the rows there are. With 7 entries, first 5 and count 5 give rows 5
    // to 7, and first 10 gives 7 to 7, an empty page.
    auto begin = std::min(entries->size(), static_cast<std::size_t>(first));
    auto end = std::min(entries->size(), static_cast<std::size_t>(first + count));
    return {entries->begin() + static_cast<std::ptrdiff_t>(begin),
            entries->begin() + static_cast<std::ptrdiff_t>(end)};
}

std::string TopPageCache::AnonymousPage(const std::string& board, std::int32_t first,
                                        std::int32_t count, std::int64_t serverTime) {
    auto build = [&] {
        wire::LeaderboardResponsesDTO response;
        response.data.entryType = "player";
        response.data.leaderboard = Read(board, first, count);
        return response;
    };
    if (first + count > kRows) {
        wire::LeaderboardResponsesDTO response = build();
        response.data.serverTime = serverTime;
        return wire::ToJson(response);
    }
    bool cached = false;
    Entries entries = Load(board, cached);
    std::shared_ptr<const PageText> text;
    {
        std::lock_guard lock(mutex_);
        Rows& rows = boards_[board];
        // The same pointer means the kept texts belong to the rows loaded above; after a reload by
        // another thread the text is built anew.
        if (rows.entries == entries) {
            if (auto it = rows.pages.find({first, count}); it != rows.pages.end())
                text = it->second;
        }
    }
    if (!text) {
        // A time no clock shows marks where the answer's own goes.
        constexpr std::int64_t kMark = 9'111'111'111'111'111'111;
        wire::LeaderboardResponsesDTO response = build();
        response.data.serverTime = kMark;
        std::string whole = wire::ToJson(response);
        std::string mark = std::to_string(kMark);
        // The last occurrence is taken, so the same digits in something written before the time
        // are not cut out instead.
        auto at = whole.rfind(mark);
        auto page = std::make_shared<PageText>(
            PageText{whole.substr(0, at), whole.substr(at + mark.size())});
        std::lock_guard lock(mutex_);
        Rows& rows = boards_[board];
        // The build read the rows again and may have seen newer ones, in which case the pointers
        // differ and the text is served but not kept. Past kMaxPageShapes, new shapes are also
        // served without being kept until a reload clears the map.
        if (rows.entries == entries && rows.pages.size() < kMaxPageShapes)
            rows.pages.emplace(std::pair{first, count}, page);
        text = std::move(page);
    }
    return text->At(serverTime);
}

std::string TopPageCache::PageText::At(std::int64_t serverTime) const {
    std::string body;
    // 20 characters hold the longest 64-bit number, 19 digits and a minus sign.
    body.reserve(beforeTime.size() + 20 + afterTime.size());
    body += beforeTime;
    body += std::to_string(serverTime);
    body += afterTime;
    return body;
}

std::optional<std::string> TopPageCache::CachedAnonymousPage(const std::string& board,
                                                             std::int32_t first, std::int32_t count,
                                                             std::int64_t serverTime,
                                                             bool evenIfStale) {
    std::shared_ptr<const PageText> text;
    {
        std::lock_guard lock(mutex_);
        // A lookup with find, so that asking for an unknown board does not add an empty one to the
        // map.
        auto rows = boards_.find(board);
        if (rows == boards_.end() || !rows->second.entries ||
            (!evenIfStale &&
             (rows->second.outdated || Clock::now() - rows->second.loaded >= maxAge_)))
            return std::nullopt;
        auto page = rows->second.pages.find({first, count});
        if (page == rows->second.pages.end())
            return std::nullopt;
        text = page->second;
    }
    return text->At(serverTime);
}

// Call this after the write is stored: a load that started between an early call and the write
// would keep the old rows as current. The rows stay for stale answers, and the new generation
// tells a load under way that it was overtaken.
void TopPageCache::Invalidate(const std::string& board) {
    std::lock_guard lock(mutex_);
    Rows& rows = boards_[board];
    rows.outdated = true;
    ++rows.generation;
}

}  // namespace fg::server
