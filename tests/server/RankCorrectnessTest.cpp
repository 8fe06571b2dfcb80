#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace fg::server {
namespace {

constexpr const char* kBoard = "b";
constexpr auto kStaleness = std::chrono::milliseconds(20);

// What the board must say, counted the slow way: each player's best score and when it was
// first reached, ranked by a count over every other player.
class BruteForceBoard {
  public:
    void Post(const std::string& player, std::int32_t score) {
        ++posts_;
        auto [it, added] = best_.try_emplace(player, Best{score, posts_});
        if (!added && score > it->second.score)
            it->second = {score, posts_};
    }
    std::int32_t Rank(const std::string& player) const {
        const Best& mine = best_.at(player);
        std::int32_t rank = 1;
        for (const auto& [other, best] : best_) {
            if (best.score > mine.score ||
                (best.score == mine.score && best.reached < mine.reached))
                ++rank;
        }
        return rank;
    }
    std::int32_t Score(const std::string& player) const { return best_.at(player).score; }
    // Player ids, best first.
    std::vector<std::string> Order() const {
        std::vector<std::string> players;
        for (const auto& [player, best] : best_)
            players.push_back(player);
        std::sort(players.begin(), players.end(),
                  [&](const std::string& a, const std::string& b) { return Rank(a) < Rank(b); });
        return players;
    }
    std::size_t size() const { return best_.size(); }

  private:
    struct Best {
        std::int32_t score;
        long reached;
    };
    long posts_ = 0;
    std::map<std::string, Best> best_;
};

class RankCorrectnessTest : public StoreTest {
  protected:
    // Random groups of posts over few scores, so that ties are everywhere; each group's answers
    // must rank as the whole group left the board.
    void PostRandomGroups(Store& store, int groups, std::uint32_t seed) {
        std::mt19937 random(seed);
        for (int g = 0; g < groups; ++g) {
            std::vector<ScorePost> posts;
            for (std::size_t i = 0, n = 1 + random() % 12; i < n; ++i) {
                posts.push_back({kBoard, fmt::format("p{}", random() % 150),
                                 static_cast<std::int32_t>(random() % 25), "{}", 1});
            }
            std::vector<SubmitResult> results = store.SubmitScores(posts);
            for (const ScorePost& post : posts)
                truth_.Post(post.playerId, post.score);
            ASSERT_EQ(results.size(), posts.size());
            for (std::size_t i = 0; i < posts.size(); ++i) {
                EXPECT_EQ(results[i].entry.score, truth_.Score(posts[i].playerId));
                ASSERT_EQ(results[i].entry.rank, truth_.Rank(posts[i].playerId))
                    << posts[i].playerId << " in group " << g;
            }
        }
    }

    // Whether every row read by the rank the index holds is the brute force's, so only a store
    // that has followed the other process's commits can pass; polled until `limit` has passed.
    bool FollowsWithin(Store& store, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const std::vector<std::string> order = truth_.Order();
        auto follows = [&] {
            for (const std::string& player : order) {
                auto row = store.ReadPage(kBoard, truth_.Rank(player) - 1, 1);
                if (row.size() != 1 || row[0].playerId != player ||
                    row[0].rank != truth_.Rank(player))
                    return false;
            }
            return true;
        };
        while (!follows()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(kStaleness / 4);
        }
        return true;
    }

    // Every entry, every page shape and every around-me window against the brute force.
    void ExpectBoardMatches(Store& store) {
        std::vector<std::string> order = truth_.Order();
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto entry = store.FindEntry(kBoard, order[i]);
            ASSERT_TRUE(entry) << order[i];
            ASSERT_EQ(entry->rank, static_cast<std::int32_t>(i + 1)) << order[i];
        }
        for (std::int32_t count : {1, 7, 100}) {
            for (std::int32_t first = 0; first <= static_cast<std::int32_t>(order.size());
                 first += count) {
                PageWithEntry page = store.ReadPageFor(kBoard, first, count, order.front());
                std::size_t expected =
                    std::min<std::size_t>(count, order.size() - static_cast<std::size_t>(first));
                ASSERT_EQ(page.rows.size(), expected) << first << "+" << count;
                for (std::size_t i = 0; i < page.rows.size(); ++i) {
                    ASSERT_EQ(page.rows[i].playerId, order[static_cast<std::size_t>(first) + i]);
                    ASSERT_EQ(page.rows[i].rank, first + static_cast<std::int32_t>(i) + 1);
                }
                ASSERT_TRUE(page.own);
                EXPECT_EQ(page.own->rank, 1);
                // The read kept its rows: the same page again comes from memory, unchanged.
                auto known = store.KnownPageFor(kBoard, first, count, order.front());
                ASSERT_TRUE(known) << first << "+" << count;
                ASSERT_EQ(Described(*known), Described(page)) << first << "+" << count;
            }
        }
        const auto size = static_cast<std::int32_t>(order.size());
        for (std::int32_t rank : {1, 2, size / 2, size - 1, size}) {
            PageWithEntry around =
                store.ReadAround(kBoard, order[static_cast<std::size_t>(rank - 1)], 5);
            ASSERT_TRUE(around.own);
            ASSERT_EQ(around.own->rank, rank);
            ASSERT_EQ(around.rows.size(), 5u);
            // As near the middle as the board allows: two above, two below, unless at an end.
            std::int32_t first = std::clamp(rank - 3, 0, size - 5) + 1;
            for (std::size_t i = 0; i < 5; ++i)
                ASSERT_EQ(around.rows[i].rank, first + static_cast<std::int32_t>(i));
            auto known = store.KnownAround(kBoard, order[static_cast<std::size_t>(rank - 1)], 5);
            ASSERT_TRUE(known) << rank;
            ASSERT_EQ(Described(*known), Described(around)) << rank;
        }
    }

    // Every row and the caller's entry as "rank:player:score:extra data:verified".
    static std::vector<std::string> Described(const PageWithEntry& page) {
        std::vector<std::string> rows;
        auto describe = [](const StoredEntry& entry) {
            return fmt::format("{}:{}:{}:{}:{}", entry.rank, entry.playerId, entry.score,
                               entry.extraData, entry.verified);
        };
        for (const StoredEntry& row : page.rows)
            rows.push_back(describe(row));
        rows.push_back(page.own ? describe(*page.own) : "no entry");
        return rows;
    }

    BruteForceBoard truth_;
};

TEST_P(RankCorrectnessTest, RandomBoardsWithTiesRankAsABruteForceCount) {
    PostRandomGroups(*store_, 120, 1);
    ExpectBoardMatches(*store_);
    // A restart loads the ranks from the database alone.
    Reopen();
    ExpectBoardMatches(*store_);
}

TEST_P(RankCorrectnessTest, WritesThroughAnotherProcessShowOnceTheStalenessHasPassed) {
    // Two processes on one database; each follows the other's commits within the staleness.
    // Allow a loaded machine many times that before the ranks must be exact.
    auto one = OpenStore(database_->url(), 2, kStaleness);
    auto two = OpenStore(database_->url(), 2, kStaleness);
    PostRandomGroups(*one, 40, 2);
    ASSERT_TRUE(FollowsWithin(*two, 500 * kStaleness));
    PostRandomGroups(*two, 40, 3);
    for (Store* store : {one.get(), two.get()})
        ASSERT_TRUE(FollowsWithin(*store, 500 * kStaleness));
    ExpectBoardMatches(*one);
}

TEST_P(RankCorrectnessTest, SignedReadsFromMemoryFollowAnotherProcessWithinTheStaleness) {
    auto one = OpenStore(database_->url(), 2, kStaleness);
    auto two = OpenStore(database_->url(), 2, kStaleness);
    PostRandomGroups(*one, 10, 5);
    const std::string leader = truth_.Order().front();
    // Two has read the board for the leader and for a player with no entry yet.
    for (const char* player : {"newcomer", leader.c_str()}) {
        two->ReadPageFor(kBoard, 0, 3, player);
        ASSERT_TRUE(two->KnownPageFor(kBoard, 0, 3, player)) << player;
    }
    // One commits the newcomer's first score, below the page, then a new leader; two's memory
    // must not keep showing the old state for long.
    auto showsWithin = [&](const std::string& player, const std::string& top) {
        const auto deadline = std::chrono::steady_clock::now() + 500 * kStaleness;
        for (;;) {
            auto page = two->KnownPageFor(kBoard, 0, 3, player);
            if (!page)
                page = two->ReadPageFor(kBoard, 0, 3, player);
            if (page->rows.size() == 3 && page->rows[0].playerId == top && page->own &&
                page->own->rank == truth_.Rank(player))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(kStaleness / 4);
        }
    };
    one->SubmitScores({{kBoard, "newcomer", 0, "{}", 1}});
    truth_.Post("newcomer", 0);
    EXPECT_TRUE(showsWithin("newcomer", leader));
    one->SubmitScores({{kBoard, "champion", 1000, "{}", 1}});
    truth_.Post("champion", 1000);
    EXPECT_TRUE(showsWithin(leader, "champion"));
}

TEST_P(RankCorrectnessTest, AnEntryVerifiedLaterRanksOnItsFirstRead) {
    SubmissionStore* submissions = store_->submissions();
    ASSERT_TRUE(submissions);
    PostRandomGroups(*store_, 10, 4);
    Submission run;
    run.board = kBoard;
    run.playerId = "verified";
    run.score = 1000;
    run.extraData = "{}";
    run.hero = "ib_cat";
    run.replay = {1, 2, 3};
    submissions->Decide(submissions->AddSubmission(run), true, 5);
    auto top = store_->ReadPage(kBoard, 0, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].playerId, "verified");
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(store_->FindEntry(kBoard, "verified")->rank, 1);
}

FG_INSTANTIATE_FOR_EACH_ENGINE(RankCorrectnessTest);

}  // namespace
}  // namespace fg::server
