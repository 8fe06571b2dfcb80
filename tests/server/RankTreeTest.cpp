/*
 * Checks the in-memory rank structures against simple reference answers, with no database or
 * server. A RankTree is compared with a std::set in the same order, then a tree filled by Assign
 * with one filled by Insert. A RankIndex::Board gets repeated, shuffled rows either through Apply
 * or through Stage and a closing Seal, and both ways must end in the same state.
 */
#include "server/RankIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace fg::server {
namespace {

struct Before {
    bool operator()(RankKey a, RankKey b) const { return RanksBefore(a, b); }
};

// Random inserts and erases over few scores (long ties) against an ordered set, through enough
// keys to split and empty blocks; every count and position must match the set's.
TEST(RankTreeTest, CountsAndPositionsMatchAnOrderedSetThroughSplitsAndMerges) {
    // The first case ends near 4000 keys, about 8000 inserts less 4000 erases, in three long ties.
    // The second has almost no ties. In the last, one score leaves the order number alone to
    // decide, and balanced inserts and erases keep the tree small.
    struct Case {
        int scores;
        int operations;
        int eraseEvery;  // one erase per this many operations
    } cases[] = {{3, 12000, 3}, {1000000, 9000, 4}, {1, 8000, 2}};
    for (const Case& c : cases) {
        std::mt19937 random(static_cast<unsigned>(c.scores));
        std::set<RankKey, Before> truth;
        RankTree tree;
        std::int64_t order = 0;
        for (int i = 0; i < c.operations; ++i) {
            // The empty check comes first because a victim is drawn modulo the set's size.
            if (!truth.empty() && static_cast<int>(random() % c.eraseEvery) == 0) {
                auto victim = truth.begin();
                std::advance(victim, static_cast<long>(random() % truth.size()));
                ASSERT_TRUE(tree.Erase(*victim));
                ASSERT_FALSE(tree.Erase(*victim));
                // Erased from the set last, as this invalidates the iterator both tree calls read.
                truth.erase(victim);
            } else {
                // The growing order number makes each key new even when its score repeats, so the
                // first insert must succeed.
                RankKey key{static_cast<std::int32_t>(random() % c.scores), ++order};
                ASSERT_TRUE(tree.Insert(key));
                ASSERT_FALSE(tree.Insert(key));
                truth.insert(key);
            }
            // The comparison walks every key, so it runs on every 97th operation and after the
            // last.
            if (i % 97 == 0 || i == c.operations - 1) {
                ASSERT_EQ(tree.size(), static_cast<std::int64_t>(truth.size()));
                std::int64_t index = 0;
                for (RankKey key : truth) {
                    ASSERT_EQ(tree.CountBefore(key), index) << "case " << c.scores;
                    ASSERT_EQ(tree.At(index), std::optional(key));
                    ++index;
                }
                EXPECT_FALSE(tree.At(index));
                // Absent keys count what ranks before them too.
                RankKey absent{static_cast<std::int32_t>(random() % c.scores), order + 1};
                // The absent key's order is higher than any issued, so it ranks behind all keys of
                // its own score and they are counted.
                EXPECT_EQ(tree.CountBefore(absent),
                          std::distance(truth.begin(), truth.lower_bound(absent)));
            }
        }
    }
}

TEST(RankTreeTest, AssignedKeysRankAsInsertedOnes) {
    std::vector<RankKey> keys;
    for (std::int64_t i = 0; i < 5000; ++i)
        keys.push_back({static_cast<std::int32_t>(i % 7), i});
    // Once sorted, a key's index in the vector is the count expected before it.
    std::sort(keys.begin(), keys.end(), RanksBefore);
    RankTree assigned, inserted;
    assigned.Assign(keys);
    for (RankKey key : keys)
        inserted.Insert(key);
    for (std::int64_t i = 0; i < 5000; i += 13) {
        EXPECT_EQ(assigned.At(i), inserted.At(i));
        EXPECT_EQ(assigned.CountBefore(keys[static_cast<std::size_t>(i)]), i);
    }
    // The front key is {6, 6}: the highest score of i % 7, first reached at i = 6. Its replacement
    // brings the size back to 5000.
    ASSERT_TRUE(assigned.Erase(keys.front()));
    ASSERT_TRUE(assigned.Insert({100, 1}));
    EXPECT_EQ(assigned.At(0), std::optional(RankKey{100, 1}));
    EXPECT_EQ(assigned.size(), 5000);
}

// The feed may repeat rows and bring them out of order: the higher score is the newer state.
TEST(RankIndexTest, RowsAppliedTwiceOrOutOfOrderLeaveTheNewestState) {
    std::vector<RankedRow> history = {
        {1, {10, 1}}, {2, {10, 2}}, {1, {20, 3}}, {3, {5, 4}}, {2, {30, 5}}, {3, {20, 6}},
    };
    std::vector<RankedRow> shuffled = history;
    shuffled.insert(shuffled.end(), history.begin(), history.end());
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        RankIndex::Board board;
        for (const RankedRow& row : shuffled)
            board.Apply(row);
        RankIndex::Board loaded;
        for (const RankedRow& row : shuffled)
            loaded.Stage(row);
        loaded.Seal();
        for (const RankIndex::Board* b : {&board, &loaded}) {
            ASSERT_EQ(b->size(), 3);
            // Id 2 ends at {30, 5}, id 1 at {20, 3} and id 3 at {20, 6}; the tie at 20 goes to
            // order 3 over 6.
            EXPECT_EQ(b->At(0), std::optional(RankKey{30, 5}));
            EXPECT_EQ(b->At(1), std::optional(RankKey{20, 3}));
            EXPECT_EQ(b->At(2), std::optional(RankKey{20, 6}));
            EXPECT_EQ(b->KeyOf(3), std::optional(RankKey{20, 6}));
            EXPECT_FALSE(b->KeyOf(4));
        }
    }
}

}  // namespace
}  // namespace fg::server
