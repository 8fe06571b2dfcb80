#pragma once

#include "server/RankTree.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fg::server {

// An entry's state as the rank index knows it: which entry, and where it stands.
struct RankedRow {
    std::int64_t entryId = 0;
    RankKey key;
};

// Every board's ranks in memory, fed from the database of record: loaded whole at start, then
// kept up with this process's commits and the changes other processes made. An entry's score
// only rises, so the state with the higher score is the newer one and applying a row twice, or
// an older row after a newer, changes nothing: the feed may repeat and reorder freely.
class RankIndex {
  public:
    // One board's ranks under one lock: the calls made inside one View see one state.
    class Board {
      public:
        // True when the row was newer than what the board held.
        bool Apply(const RankedRow& row);
        // From 1.
        std::int64_t Rank(RankKey key) const { return tree_.CountBefore(key) + 1; }
        std::optional<RankKey> At(std::int64_t index) const { return tree_.At(index); }
        std::optional<RankKey> KeyOf(std::int64_t entryId) const;
        std::int64_t size() const { return tree_.size(); }
        std::size_t HeldBytes() const;

        // Loading: rows go in by entry only, in any order, and Seal orders them once.
        void Stage(const RankedRow& row);
        void Seal();

      private:
        RankTree tree_;
        // By entry id (ids are small and dense); score -1 where the board has no such entry.
        std::vector<RankKey> byEntry_;
    };

    using Boards = std::map<std::string, Board, std::less<>>;
    // Replaces every board with the sealed ones given; boards not given are emptied. Moves the
    // generation first: a row read before the load may be of an entry the load left out (a
    // banned player's), so whoever read it before must not apply it after.
    void Load(Boards boards);
    // Read it before reading rows from the database; apply them only while it is unchanged
    // (inside Write, whose lock a load takes board by board).
    std::uint64_t generation() const { return generation_.load(); }

    // Runs `visit` with the board read-only, then exclusively; boards appear on first use.
    template <typename Visit>
    auto Read(std::string_view board, Visit&& visit) {
        Slot& slot = SlotFor(board);
        std::shared_lock lock(slot.mutex);
        return visit(static_cast<const Board&>(slot.board));
    }
    template <typename Visit>
    auto Write(std::string_view board, Visit&& visit) {
        Slot& slot = SlotFor(board);
        std::unique_lock lock(slot.mutex);
        return visit(slot.board);
    }

    // Keys, entry table and blocks of every board.
    std::size_t HeldBytes();

  private:
    struct Slot {
        std::shared_mutex mutex;
        Board board;
    };
    Slot& SlotFor(std::string_view board);

    std::atomic<std::uint64_t> generation_ = 0;
    std::shared_mutex boardsMutex_;
    std::map<std::string, std::unique_ptr<Slot>, std::less<>> boards_;
};

}  // namespace fg::server
