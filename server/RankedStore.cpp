/*
 * Joins three sources: records_ holds the entries, index_ their keys and ranks, rows_ the rows
 * seen lately. A database read notes the index's generation, takes the page's start key from the
 * index, reads the rows without holding its lock, and lets Rank reconcile them with the board as
 * it then stands. ReadPageFor and ReadAround try FromMemory first and Remember what they had to
 * fetch. Submitted scores go to the database, then the index, then the row cache. Meanwhile the
 * Follow thread applies changes and reloads the index, so the generation must be noted before the
 * database is read.
 */
#include "server/RankedStore.h"

#include "platform/util/Log.h"

#include <algorithm>

namespace fg::server {
namespace {

RankedRow RowOf(const StoredEntry& entry) {
    return {entry.entryId, {entry.score, entry.order}};
}

RankKey KeyOf(const StoredEntry& entry) {
    return {entry.score, entry.order};
}

// Rows and players kept in memory per generation: the top of each board, and the entries of a
// few tens of thousands of active players, in some tens of megabytes.
constexpr std::size_t kCachedRows = 65536;

}  // namespace

// Staleness is at least 1 ms, since with no wait Follow would query the database without pause.
RankedStore::RankedStore(std::unique_ptr<RecordStore> records, std::chrono::milliseconds staleness)
    : records_(std::move(records)),
      staleness_(std::max(staleness, std::chrono::milliseconds(1))),
      rows_(kCachedRows, staleness_) {
    // Read before the load: if the roster changes during it, the follower sees another version and
    // loads again. Read afterwards, that change could go unnoticed.
    rosterVersion_ = records_->RosterVersion();
    horizon_ = LoadRoster();
    // Started last, as Follow needs the version and horizon set above; from here on only that
    // thread touches horizon_.
    follower_ = std::thread([this] { Follow(); });
}

// Builds the new boards aside, so readers keep the old ranks until index_.Load. It runs in the
// constructor and then only on the follower's thread, so two loads never overlap.
std::int64_t RankedStore::LoadRoster() {
    std::vector<std::string> banned = records_->BannedPlayers();
    {
        // The banned set is replaced before the index, so a submission that starts with the new
        // generation also checks the new set.
        std::unique_lock lock(bannedMutex_);
        banned_ = {banned.begin(), banned.end()};
    }
    auto started = std::chrono::steady_clock::now();
    RankIndex::Boards boards;
    std::int64_t entries = 0;
    std::int64_t horizon = records_->LoadRanks([&](std::string_view board, const RankedRow& row) {
        // The map compares without building a string, so a name is copied only for a board's first
        // row.
        auto it = boards.find(board);
        if (it == boards.end())
            it = boards.try_emplace(std::string(board)).first;
        it->second.Stage(row);
        ++entries;
    });
    for (auto& [name, board] : boards)
        board.Seal();
    index_.Load(std::move(boards));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    log::Info("ranks: {} entries loaded in {:.2f} s, {} MB in memory; {} players banned", entries,
              took.count(), index_.HeldBytes() >> 20, banned.size());
    return horizon;
}

bool RankedStore::IsBanned(const std::string& playerId) {
    std::shared_lock lock(bannedMutex_);
    return banned_.contains(playerId);
}

RankedStore::~RankedStore() {
    {
        // Set under the mutex, or the follower could test stopping_, miss the notification and
        // sleep a whole interval more.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopWake_.notify_all();
    // Waits for a round in progress to end, because it still uses the members about to be
    // destroyed.
    follower_.join();
}

void RankedStore::Follow() {
    bool failing = false;
    std::unique_lock lock(stopMutex_);
    // wait_for gives false on a timeout, which starts a round, and true once stopping_ is set,
    // which ends the loop. The mutex is released during the round and must be held again for the
    // next wait.
    while (!stopWake_.wait_for(lock, staleness_, [&] { return stopping_; })) {
        lock.unlock();
        try {
            std::int64_t version = records_->RosterVersion();
            if (version != rosterVersion_.load()) {
                log::Info("ranks: players were banned, unbanned or erased; loading again");
                horizon_ = LoadRoster();
                // Stored only after the load succeeded: if LoadRoster throws, the versions still
                // differ and the next round tries again.
                rosterVersion_ = version;
            } else {
                // If this throws, horizon_ keeps its old value and the next round asks from there
                // again; rows applied twice do no harm. No generation check is needed, as reloads
                // happen on this same thread.
                horizon_ = records_->RankChangesSince(
                    horizon_, [&](std::string_view board, const RankedRow& row) {
                        index_.Write(board, [&](RankIndex::Board& ranks) { ranks.Apply(row); });
                    });
            }
            if (failing)
                log::Info("ranks: following the database again");
            failing = false;
        } catch (const StoreError& error) {
            // `failing` limits the log to one line when the trouble starts and one when it ends,
            // however many rounds fail between.
            if (!failing)
                log::Error("ranks: cannot follow the database: {}", error.what());
            failing = true;
        }
        lock.lock();
    }
}

std::vector<SubmitResult> RankedStore::SubmitScores(const std::vector<ScorePost>& posts) {
    std::uint64_t generation = index_.generation();
    std::vector<SubmitResult> results = records_->SubmitScores(posts);
    // All of the group first, so that each answer ranks as the whole group left the board.
    // A post that raced its player's ban is stored but hidden: it stays out of the index.
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (IsBanned(posts[i].playerId))
            continue;
        index_.Write(posts[i].board, [&](RankIndex::Board& ranks) {
            // Checked under the board's lock: if a load came after the commit began, the row is
            // left out of the index.
            if (index_.generation() == generation)
                ranks.Apply(RowOf(results[i].entry));
        });
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        StoredEntry& entry = results[i].entry;
        // Rank counts the keys before this one, so it also gives a number for a banned player's
        // entry, which the index does not hold.
        entry.rank = index_.Read(posts[i].board, [&](const RankIndex::Board& ranks) {
            return static_cast<std::int32_t>(ranks.Rank(KeyOf(entry)));
        });
        rows_.Put(posts[i].board, entry);
    }
    return results;
}

void RankedStore::Rank(const std::string& board, std::vector<StoredEntry>& rows,
                       std::optional<StoredEntry>* own, std::uint64_t generation) {
    // One exclusive lock spans all the steps, so the rows are compared and ranked against a single
    // state of the board.
    index_.Write(board, [&](RankIndex::Board& ranks) {
        // Rows read before the index was loaded again may be of entries it left out.
        const bool current = index_.generation() == generation;
        if (current) {
            for (const StoredEntry& row : rows)
                ranks.Apply(RowOf(row));
        }
        // An entry read at score 100 but indexed at 120 has another key and is dropped, and so is
        // one the index lacks. A page can therefore come back shorter than asked.
        std::erase_if(rows, [&](const StoredEntry& row) {
            return ranks.KeyOf(row.entryId) != std::optional(KeyOf(row));
        });
        for (StoredEntry& row : rows)
            row.rank = static_cast<std::int32_t>(ranks.Rank(KeyOf(row)));
        // `own` may be null (ReadPage wants none) or empty (no entry). Unlike the rows it is never
        // dropped, only ranked by the key it was read with.
        if (own && *own) {
            if (current)
                ranks.Apply(RowOf(**own));
            (*own)->rank = static_cast<std::int32_t>(ranks.Rank(KeyOf(**own)));
        }
    });
}

bool RankedStore::OlderThanIndexed(const std::string& board, const StoredEntry& entry) {
    // Scores alone decide, since an entry's score only rises. An equal score or an entry the index
    // does not know counts as not older.
    return index_.Read(board, [&](const RankIndex::Board& ranks) {
        auto known = ranks.KeyOf(entry.entryId);
        return known && known->score > entry.score;
    });
}

std::optional<StoredEntry> RankedStore::OwnEntry(const std::string& board,
                                                 const std::string& playerId) {
    std::optional<StoredEntry> own = records_->FindEntry(board, playerId);
    // A read that raced a commit of the same entry may find the state before it: once more,
    // now that the commit the index saw is on the disk.
    return own && OlderThanIndexed(board, *own) ? records_->FindEntry(board, playerId) : own;
}

std::optional<std::optional<RankKey>> RankedStore::PageStart(const std::string& board,
                                                             std::int32_t first) {
    // The top needs no key, so it works on an empty board too. On a board of 5 keys `first` 5
    // gives nothing, as At takes 0 to 4.
    if (first == 0)
        return std::optional<RankKey>();
    auto key = index_.Read(board, [&](const RankIndex::Board& ranks) { return ranks.At(first); });
    if (!key)
        return std::nullopt;
    return key;
}

std::vector<StoredEntry> RankedStore::RowsFrom(const std::string& board, std::int32_t first,
                                               std::int32_t count) {
    auto start = PageStart(board, first);
    return start ? records_->ReadPageFrom(board, *start, count) : std::vector<StoredEntry>();
}

std::vector<StoredEntry> RankedStore::ReadPage(const std::string& board, std::int32_t first,
                                               std::int32_t count) {
    std::uint64_t generation = index_.generation();
    std::vector<StoredEntry> rows = RowsFrom(board, first, count);
    Rank(board, rows, nullptr, generation);
    return rows;
}

std::optional<StoredEntry> RankedStore::FindEntry(const std::string& board,
                                                  const std::string& playerId) {
    // With no rows to check, Rank only applies and ranks the player's own entry.
    std::vector<StoredEntry> none;
    std::uint64_t generation = index_.generation();
    std::optional<StoredEntry> own = OwnEntry(board, playerId);
    Rank(board, none, &own, generation);
    return own;
}

PageWithEntry RankedStore::ReadPageFor(const std::string& board, std::int32_t first,
                                       std::int32_t count, const std::string& playerId) {
    if (auto known = FromMemory(board, first, count, playerId))
        return std::move(*known);
    PageWithEntry page;
    std::uint64_t generation = index_.generation();
    // Within the board one call fetches both the page and the caller's entry; past its end only
    // the entry is left to read.
    if (auto start = PageStart(board, first)) {
        page = records_->ReadPageAndEntry(board, *start, count, playerId);
        if (page.own && OlderThanIndexed(board, *page.own))
            page.own = records_->FindEntry(board, playerId);
    } else {
        page.own = OwnEntry(board, playerId);
    }
    Rank(board, page.rows, &page.own, generation);
    // Comes after Rank, so rows that no longer match the index are not kept.
    Remember(board, page, playerId);
    return page;
}

PageWithEntry RankedStore::ReadAround(const std::string& board, const std::string& playerId,
                                      std::int32_t count) {
    if (auto known = FromMemory(board, std::nullopt, count, playerId))
        return std::move(*known);
    std::uint64_t generation = index_.generation();
    std::optional<StoredEntry> own = OwnEntry(board, playerId);
    // Without an entry there is no middle to aim for, so the caller gets the top of the board.
    if (!own)
        return ReadPageFor(board, 0, count, playerId);
    std::int64_t first = index_.Write(board, [&](RankIndex::Board& ranks) {
        if (index_.generation() == generation)
            ranks.Apply(RowOf(*own));
        // The last start that still fills a page; 0 when the board is shorter than `count`. With
        // 100 keys and `count` 10 it is 90: rank 50 starts at 49 - 4 = 45 and shows ranks 46 to
        // 55, rank 98 is held at 90, and rank 2 at 0.
        std::int64_t below = std::max<std::int64_t>(ranks.size() - count, 0);
        return std::clamp<std::int64_t>(ranks.Rank(KeyOf(*own)) - 1 - (count - 1) / 2, 0, below);
    });
    PageWithEntry page;
    page.own = std::move(own);
    page.rows = RowsFrom(board, static_cast<std::int32_t>(first), count);
    Rank(board, page.rows, &page.own, generation);
    Remember(board, page, playerId);
    return page;
}

void RankedStore::Remember(const std::string& board, const PageWithEntry& page,
                           const std::string& playerId) {
    for (const StoredEntry& row : page.rows)
        rows_.Put(board, row);
    if (page.own)
        rows_.Put(board, *page.own);
    else
        rows_.PutAbsent(board, playerId);
}

std::optional<PageWithEntry> RankedStore::FromMemory(const std::string& board,
                                                     std::optional<std::int32_t> first,
                                                     std::int32_t count,
                                                     const std::string& playerId) {
    RowCache::Owner owner = rows_.OwnerOf(board, playerId);
    if (!owner.known)
        return std::nullopt;
    // The shared lock is held for the whole page, so the caller's rank and all row ranks come from
    // one state.
    return index_.Read(board, [&](const RankIndex::Board& ranks) -> std::optional<PageWithEntry> {
        PageWithEntry page;
        if (owner.entryId) {
            // The row is looked up by the key the index holds now, so a row remembered with an
            // older score does not match and the caller turns to the database.
            auto key = ranks.KeyOf(*owner.entryId);
            page.own = key ? rows_.Find(*key) : std::nullopt;
            if (!page.own)
                return std::nullopt;
            // The remembered rank may be out of date, so it is counted anew.
            page.own->rank = static_cast<std::int32_t>(ranks.Rank(*key));
        }
        // Around the caller: as near the middle as the board allows; the top without an entry.
        std::int64_t from = first.value_or(0);
        if (!first && page.own) {
            std::int64_t below = std::max<std::int64_t>(ranks.size() - count, 0);
            from = std::clamp<std::int64_t>(page.own->rank - 1 - (count - 1) / 2, 0, below);
        }
        // Running off the end of the board gives a short page, but one row missing from memory
        // gives up the whole answer.
        for (std::int64_t index = from; index < from + count; ++index) {
            auto key = ranks.At(index);
            if (!key)
                break;
            std::optional<StoredEntry> row = rows_.Find(*key);
            if (!row)
                return std::nullopt;
            row->rank = static_cast<std::int32_t>(index + 1);
            page.rows.push_back(std::move(*row));
        }
        return page;
    });
}

}  // namespace fg::server
