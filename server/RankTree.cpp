/*
 * Finds a key's place in two steps: a search over the blocks' last keys picks the block, then a
 * search inside it gives the offset, to which the Fenwick tree adds the sizes of the blocks
 * before. blocks_, counts_ and size_ must agree whenever a call returns: a change within one block
 * patches the counts, while adding or removing a block renumbers the later ones and rebuilds them.
 * Nothing here locks, so callers must keep changes apart from other calls.
 */
#include "server/RankTree.h"

#include <algorithm>

namespace fg::server {

void RankTree::Assign(const std::vector<RankKey>& sorted) {
    // Loaded blocks are three quarters full, so the first inserts do not split them all.
    constexpr std::size_t kLoadFill = 3 * kBlock / 2;
    blocks_.clear();
    // 4000 keys make blocks of 1536, 1536 and 928; no keys make no block.
    for (std::size_t at = 0; at < sorted.size(); at += kLoadFill) {
        auto& block = blocks_.emplace_back();
        // Insert splits a block as it reaches this size, so its keys never outgrow the room.
        block.reserve(2 * kBlock);
        block.assign(
            sorted.begin() + static_cast<std::ptrdiff_t>(at),
            sorted.begin() + static_cast<std::ptrdiff_t>(std::min(sorted.size(), at + kLoadFill)));
    }
    size_ = static_cast<std::int64_t>(sorted.size());
    RebuildCounts();
}

std::size_t RankTree::BlockFor(RankKey key) const {
    // Blocks are in rank order, so those ending before `key` come first: with last scores 90, 50
    // and 10, score 60 gives block 1 and score 5 gives 3, the end.
    auto it = std::partition_point(blocks_.begin(), blocks_.end(), [&](const auto& block) {
        return RanksBefore(block.back(), key);
    });
    return static_cast<std::size_t>(it - blocks_.begin());
}

bool RankTree::Insert(RankKey key) {
    // No block is ever empty: the search reads every block's last key.
    if (blocks_.empty()) {
        auto& block = blocks_.emplace_back();
        block.reserve(2 * kBlock);
        block.push_back(key);
        size_ = 1;
        RebuildCounts();
        return true;
    }
    std::size_t b = std::min(BlockFor(key), blocks_.size() - 1);
    auto& block = blocks_[b];
    auto at = std::lower_bound(block.begin(), block.end(), key, RanksBefore);
    if (at != block.end() && *at == key)
        return false;
    block.insert(at, key);
    ++size_;
    if (block.size() < 2 * kBlock) {
        AddToBlockCount(b, 1);
        return true;
    }
    // At 2048 keys the upper 1024 move out. Inserting into blocks_ may invalidate `block`, so it
    // is cut first.
    std::vector<RankKey> upper;
    upper.reserve(2 * kBlock);
    upper.assign(block.begin() + kBlock, block.end());
    block.resize(kBlock);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    RebuildCounts();
    return true;
}

bool RankTree::Erase(RankKey key) {
    std::size_t b = BlockFor(key);
    if (b == blocks_.size())
        return false;
    auto& block = blocks_[b];
    auto at = std::lower_bound(block.begin(), block.end(), key, RanksBefore);
    if (at == block.end() || !(*at == key))
        return false;
    block.erase(at);
    --size_;
    if (!block.empty()) {
        AddToBlockCount(b, -1);
        return true;
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    RebuildCounts();
    return true;
}

std::int64_t RankTree::CountBefore(RankKey key) const {
    std::size_t b = BlockFor(key);
    if (b == blocks_.size())
        return size_;
    const auto& block = blocks_[b];
    return KeysBeforeBlock(b) +
           (std::lower_bound(block.begin(), block.end(), key, RanksBefore) - block.begin());
}

std::optional<RankKey> RankTree::At(std::int64_t index) const {
    if (index < 0 || index >= size_)
        return std::nullopt;
    // Descend the Fenwick tree to the last block whose preceding keys number at most `index`.
    std::size_t b = 0;
    std::size_t step = 1;
    while (step * 2 <= counts_.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        // With block sizes 1536, 1536 and 928, counts_ holds 1536, 3072 and 928: index 3500 skips
        // two blocks and ends at key 428 of block 2.
        if (b + step <= counts_.size() && counts_[b + step - 1] <= index) {
            b += step;
            index -= counts_[b - 1];
        }
    }
    return blocks_[b][static_cast<std::size_t>(index)];
}

std::int64_t RankTree::KeysBeforeBlock(std::size_t block) const {
    std::int64_t sum = 0;
    // Clears the lowest set bit each time: 6 adds counts_[5] (blocks 4 and 5) and counts_[3]
    // (blocks 0 to 3).
    for (std::size_t i = block; i > 0; i &= i - 1)
        sum += counts_[i - 1];
    return sum;
}

void RankTree::AddToBlockCount(std::size_t block, std::int64_t delta) {
    // Adds the lowest set bit each time: of 8 blocks, block 2 updates counts_[2], counts_[3] and
    // counts_[7].
    for (std::size_t i = block + 1; i <= counts_.size(); i += i & (~i + 1))
        counts_[i - 1] += delta;
}

void RankTree::RebuildCounts() {
    counts_.assign(blocks_.size(), 0);
    // Going upwards, each slot is complete before it is added to its parent.
    for (std::size_t i = 1; i <= counts_.size(); ++i) {
        counts_[i - 1] += static_cast<std::int64_t>(blocks_[i - 1].size());
        std::size_t parent = i + (i & (~i + 1));
        if (parent <= counts_.size())
            counts_[parent - 1] += counts_[i - 1];
    }
}

std::size_t RankTree::HeldBytes() const {
    std::size_t bytes = blocks_.capacity() * sizeof(blocks_[0]) + counts_.capacity() * 8;
    for (const auto& block : blocks_)
        bytes += block.capacity() * sizeof(RankKey);
    return bytes;
}

}  // namespace fg::server
