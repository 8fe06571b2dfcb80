/*
 * Checks the order in which FairQueue hands back ids that were pushed with a player and an
 * address. Addresses take turns first, and within an address its players take turns, so a flood
 * from one source mostly delays itself. One test drains a queue filled beforehand, the other mixes
 * pushes and pops.
 */
#include "server/FairQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace fg::server {
namespace {

TEST(FairQueueTest, AddressesAndThenTheirPlayersTakeTurns) {
    struct Post {
        std::int64_t id;
        const char* player;
        const char* address;
    };
    struct Case {
        const char* name;
        std::vector<Post> posts;
        // In the third case x gives 1 (a), y gives 6 (c) and is used up, then the players of x
        // alternate: 4 (b), 2 (a), 5 (b), 3 (a).
        std::vector<std::int64_t> order;
    } cases[] = {
        {"one player keeps the order of posting", {{1, "a", "x"}, {2, "a", "x"}}, {1, 2}},
        {"a flood of one player lets another's post through next",
         {{1, "a", "x"}, {2, "a", "x"}, {3, "a", "x"}, {4, "b", "x"}},
         {1, 4, 2, 3}},
        {"many players of one address share one turn with another address",
         {{1, "a", "x"}, {2, "a", "x"}, {3, "a", "x"}, {4, "b", "x"}, {5, "b", "x"}, {6, "c", "y"}},
         {1, 6, 4, 2, 5, 3}},
    };
    for (const Case& c : cases) {
        FairQueue queue;
        for (const Post& post : c.posts)
            queue.Push(post.id, post.player, post.address);
        EXPECT_EQ(queue.size(), c.posts.size()) << c.name;
        std::vector<std::int64_t> order;
        while (auto id = queue.Pop())
            order.push_back(*id);
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_TRUE(queue.empty()) << c.name;
    }
}

// A player whose turn came and went joins the back of the line with a new post.
TEST(FairQueueTest, APostAfterATurnWaitsForTheOthers) {
    FairQueue queue;
    queue.Push(1, "a", "x");
    queue.Push(2, "b", "y");
    EXPECT_EQ(queue.Pop(), 1);
    queue.Push(3, "a", "x");
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_EQ(queue.Pop(), 3);
    // An empty queue pops nullopt, which is also what ends the drain loop in the test above.
    EXPECT_EQ(queue.Pop(), std::nullopt);
}

}  // namespace
}  // namespace fg::server
