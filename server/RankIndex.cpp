/*
 * Keeps each board's ranking in memory twice: a vector with the best key per entry id, and a tree
 * of those keys in rank order. Apply updates both for a single row, while Stage fills only the
 * vector and leaves Seal to build the tree. Load replaces whole boards.
 */
#include "server/RankIndex.h"

#include <algorithm>

namespace fg::server {

bool RankIndex::Board::Apply(const RankedRow& row) {
    if (row.entryId < 0)
        return false;
    auto id = static_cast<std::size_t>(row.entryId);
    // Growing by an eighth spares a resize per new id: with 800 slots, id 800 gives max(801, 900)
    // = 900.
    if (id >= byEntry_.size())
        byEntry_.resize(std::max(id + 1, byEntry_.size() + byEntry_.size() / 8), {-1, 0});
    RankKey& known = byEntry_[id];
    // An empty slot has score -1, so a negative score is never stored, and a tie keeps the earlier
    // key.
    if (known.score >= row.key.score)
        return false;
    // The old key must leave the tree before known, a reference into the vector, is overwritten.
    if (known.score >= 0)
        tree_.Erase(known);
    tree_.Insert(row.key);
    known = row.key;
    return true;
}

std::optional<RankKey> RankIndex::Board::KeyOf(std::int64_t entryId) const {
    if (entryId < 0 || static_cast<std::size_t>(entryId) >= byEntry_.size() ||
        byEntry_[static_cast<std::size_t>(entryId)].score < 0)
        return std::nullopt;
    return byEntry_[static_cast<std::size_t>(entryId)];
}

void RankIndex::Board::Stage(const RankedRow& row) {
    if (row.entryId < 0)
        return;
    auto id = static_cast<std::size_t>(row.entryId);
    if (id >= byEntry_.size())
        byEntry_.resize(std::max(id + 1, byEntry_.size() + byEntry_.size() / 2), {-1, 0});
    RankKey& known = byEntry_[id];
    if (known.score < row.key.score)
        known = row.key;
}

// Must run between Stage and Apply, which would otherwise erase staged keys that the tree does not
// hold yet.
void RankIndex::Board::Seal() {
    std::vector<RankKey> keys;
    for (RankKey key : byEntry_) {
        if (key.score >= 0)
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), RanksBefore);
    tree_.Assign(keys);
}

std::size_t RankIndex::Board::HeldBytes() const {
    return tree_.HeldBytes() + byEntry_.capacity() * sizeof(RankKey);
}

void RankIndex::Load(Boards boards) {
    ++generation_;
    std::vector<std::string> names;
    {
        std::shared_lock lock(boardsMutex_);
        for (const auto& [name, slot] : boards_)
            names.push_back(name);
    }
    // Boards missing from the new set get an empty one, which clears their old rows; try_emplace
    // leaves loaded boards alone.
    for (const std::string& name : names)
        boards.try_emplace(name);
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : boards)
        Write(entry.first, [&](Board& slot) { slot = std::move(entry.second); });
}

RankIndex::Slot& RankIndex::SlotFor(std::string_view board) {
    {
        std::shared_lock lock(boardsMutex_);
        if (auto it = boards_.find(board); it != boards_.end())
            return *it->second;
    }
    std::unique_lock lock(boardsMutex_);
    // Another thread may have added the board between the two locks, hence the null check. Slots
    // live on the heap, so the returned reference survives later insertions.
    auto& slot = boards_[std::string(board)];
    if (!slot)
        slot = std::make_unique<Slot>();
    return *slot;
}

std::size_t RankIndex::HeldBytes() {
    std::size_t bytes = 0;
    std::shared_lock lock(boardsMutex_);
    for (auto& [name, slot] : boards_) {
        // The map is locked before the slot; code taking them in the opposite order could
        // deadlock.
        std::shared_lock boardLock(slot->mutex);
        bytes += slot->board.HeldBytes();
    }
    return bytes;
}

}  // namespace fg::server
