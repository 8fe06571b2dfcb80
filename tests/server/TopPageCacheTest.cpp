#include "server/TopPageCache.h"

#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fg::server {
namespace {

// The kept answer text is exactly what wire::ToJson writes for the same page and clock, for the
// top five, a page further down, one past the kept rows, and again after a write changed them.
TEST(TopPageCacheTest, AnonymousPagesMatchTheRecordTheyStandFor) {
    ScratchDatabase database(Engine::Sqlite);
    auto store = OpenStore(database.url(), 1);
    for (int i = 0; i < 120; ++i) {
        std::string player = fmt::format("p{:03}", i);
        store->AddPlayer(player, "hash", i);
        store->SubmitScores(
            {{"b", player, 1000 - i % 7, R"({"name": "tuv", "characterCode": "ib"})", i}});
    }
    TopPageCache cache(*store, std::chrono::hours(1));
    auto expected = [&](std::int32_t first, std::int32_t count, std::int64_t time) {
        wire::LeaderboardResponsesDTO response;
        response.data.entryType = "player";
        response.data.serverTime = time;
        for (const StoredEntry& entry : store->ReadPage("b", first, count))
            response.data.leaderboard.push_back(EntryRecord(entry));
        return wire::ToJson(response);
    };
    struct Shape {
        std::int32_t first, count;
    } shapes[] = {{0, 5}, {0, 5}, {40, 10}, {95, 10}, {0, 1}};
    std::int64_t time = 1798146149000;
    for (const Shape& shape : shapes) {
        ++time;
        EXPECT_EQ(cache.AnonymousPage("b", shape.first, shape.count, time),
                  expected(shape.first, shape.count, time))
            << shape.first << "+" << shape.count;
    }
    store->AddPlayer("top", "hash", 0);
    store->SubmitScores({{"b", "top", 5000, R"({"name": "new", "characterCode": "ib_cat"})", 0}});
    cache.Invalidate("b");
    EXPECT_EQ(cache.AnonymousPage("b", 0, 5, 7), expected(0, 5, 7));
    EXPECT_EQ(cache.AnonymousPage("b", 0, 5, 0), expected(0, 5, 0));
}

}  // namespace
}  // namespace fg::server
