#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace fg::server {

// Where an entry stands: the higher score first, then the one reached earlier (the smaller
// order). Orders are unique, so no two entries of a board share a key. Packed to 12 bytes: a
// board of ten million entries keeps two keys an entry.
#pragma pack(push, 4)
struct RankKey {
    std::int32_t score = 0;
    std::int64_t order = 0;
};
#pragma pack(pop)

// Ranks before every entry: the highest score there can be, and orders count from 1.
inline constexpr RankKey kBeforeEveryKey{std::numeric_limits<std::int32_t>::max(), 0};

inline bool RanksBefore(RankKey a, RankKey b) {
    return a.score != b.score ? a.score > b.score : a.order < b.order;
}
inline bool operator==(RankKey a, RankKey b) {
    return a.score == b.score && a.order == b.order;
}

// An ordered set of keys that counts: how many keys rank before a key, and which key has a
// given position, each in O(log n). Keys sit in sorted blocks of up to 2 * kBlock, found by
// binary search on their last keys, with a Fenwick tree over the block sizes for the counts.
// A rank is a search and a few additions; an insert moves at most one block's keys.
class RankTree {
  public:
    static constexpr std::size_t kBlock = 1024;

    // Replaces the content with `sorted`, which must be in rank order without repeats.
    void Assign(const std::vector<RankKey>& sorted);
    // False when the key was there already.
    bool Insert(RankKey key);
    // False when the key was not there.
    bool Erase(RankKey key);
    // How many keys rank before `key` (whether it is there or not).
    std::int64_t CountBefore(RankKey key) const;
    // The key at `index` from 0 in rank order; nothing past the end.
    std::optional<RankKey> At(std::int64_t index) const;
    std::int64_t size() const { return size_; }
    // Bytes held by the keys, for the memory figures.
    std::size_t HeldBytes() const;

  private:
    // The first block whose last key does not rank before `key`; blocks_.size() if none.
    std::size_t BlockFor(RankKey key) const;
    std::int64_t KeysBeforeBlock(std::size_t block) const;
    void AddToBlockCount(std::size_t block, std::int64_t delta);
    void RebuildCounts();

    std::vector<std::vector<RankKey>> blocks_;
    std::vector<std::int64_t> counts_;  // Fenwick tree over the block sizes
    std::int64_t size_ = 0;
};

}  // namespace fg::server
