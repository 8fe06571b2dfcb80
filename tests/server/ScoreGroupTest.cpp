#include "server/ScoreCommitter.h"

#include "tests/server/ForwardingStore.h"
#include "tests/server/StoreTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <pqxx/pqxx>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace fg::server {
namespace {

constexpr const char* kBoard = "b";
// The player whose posts the database refuses once RefuseDoomedPlayer ran.
constexpr const char* kDoomed = "doomed";

ScorePost Post(std::string player, std::int32_t score, std::string name = "tuv") {
    return {kBoard, std::move(player), score, fmt::format(R"({{"name": "{}"}})", name), 1};
}

// Holds the first commit until released, and notes the size of every group.
class HeldStore final : public ForwardingStore {
  public:
    using ForwardingStore::ForwardingStore;
    std::promise<void> entered, release;

    std::vector<SubmitResult> SubmitScores(const std::vector<ScorePost>& posts) override {
        bool first;
        {
            std::lock_guard lock(mutex_);
            first = sizes_.empty();
            sizes_.push_back(posts.size());
        }
        if (first) {
            entered.set_value();
            release.get_future().wait();
        }
        return ForwardingStore::SubmitScores(posts);
    }
    // One group at a time, so that the posts queue behind the held one.
    std::size_t ConcurrentCommits() const override { return 1; }
    std::vector<std::size_t> sizes() {
        std::lock_guard lock(mutex_);
        return sizes_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::size_t> sizes_;
};

class ScoreGroupTest : public StoreTest {
  protected:
    // "player:score:name" per row of the board, best first.
    std::vector<std::string> Board() {
        std::vector<std::string> rows;
        for (const StoredEntry& entry : store_->ReadPage(kBoard, 0, 100)) {
            EXPECT_EQ(entry.rank, static_cast<int>(rows.size()) + 1);
            rows.push_back(fmt::format("{}:{}:{}", entry.playerId, entry.score,
                                       entry.extraData.substr(10, entry.extraData.size() - 12)));
        }
        return rows;
    }

    // From now on the database refuses to store the doomed player's scores: PostgreSQL at the
    // commit itself (a deferred trigger), SQLite, which has none, at the row's write.
    void RefuseDoomedPlayer() {
        const std::string& url = database_->url();
        if (GetParam() == Engine::Sqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(url.substr(std::string_view("sqlite:").size()).c_str(), &db),
                      SQLITE_OK);
            std::string sql = fmt::format(
                "CREATE TRIGGER refuse BEFORE INSERT ON scores WHEN NEW.player_id = '{}'"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                kDoomed);
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
            sqlite3_free(error);
            sqlite3_close(db);
            return;
        }
        pqxx::connection connection(url);
        pqxx::nontransaction work(connection);
        work.exec(
            "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS"
            " $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
        work.exec(
            fmt::format("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT OR UPDATE ON scores"
                        " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.player_id = '{}')"
                        " EXECUTE FUNCTION refuse()",
                        kDoomed));
    }

    void CommitWhileHeld(bool secondFails);
};

// Several posts of one player in one group: the best stays with its extra data, equal scores
// rank in the order posted (also against entries from earlier groups and later ones), and every
// answer holds the entry as the group left it. The ids sort unlike the order of the posts, so a
// store that writes in key order must still rank by the order posted.
TEST_P(ScoreGroupTest, OneGroupKeepsEachPlayersBestAndRanksEqualScoresInTheOrderPosted) {
    store_->SubmitScores({Post("mid", 120, "m0")});
    std::vector<ScorePost> group = {
        Post("zed", 200, "z1"), Post("mid", 100, "m1"), Post("amy", 50, "a1"),
        Post("mid", 200, "m2"), Post("zed", 150, "z2"), Post("amy", 300, "a2"),
        Post("mid", 200, "m3"), Post("new", 120, "n1"),
    };
    std::vector<SubmitResult> results = store_->SubmitScores(group);
    store_->SubmitScores({Post("cat", 200, "c1")});

    EXPECT_EQ(Board(), (std::vector<std::string>{"amy:300:a2", "zed:200:z1", "mid:200:m2",
                                                 "cat:200:c1", "new:120:n1"}));
    struct Expected {
        bool improved;
        std::int32_t score, rank;
    } expected[] = {{true, 200, 2},  {false, 200, 3}, {true, 300, 1},  {true, 200, 3},
                    {false, 200, 2}, {true, 300, 1},  {false, 200, 3}, {true, 120, 4}};
    ASSERT_EQ(results.size(), group.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        SCOPED_TRACE(fmt::format("post {}: {} {}", i, group[i].playerId, group[i].score));
        EXPECT_EQ(results[i].improved, expected[i].improved);
        EXPECT_EQ(results[i].entry.playerId, group[i].playerId);
        EXPECT_EQ(results[i].entry.score, expected[i].score);
        EXPECT_EQ(results[i].entry.rank, expected[i].rank);
    }
}

TEST_P(ScoreGroupTest, AGroupWhoseCommitFailsStoresNoneOfItsPosts) {
    store_->SubmitScores({Post("amy", 10)});
    RefuseDoomedPlayer();
    EXPECT_THROW(store_->SubmitScores(
                     {Post("amy", 90), Post("bob", 20), Post(kDoomed, 30), Post("cat", 40)}),
                 StoreError);
    EXPECT_EQ(Board(), std::vector<std::string>{"amy:10:tuv"});
    // The store carries on with the next group.
    store_->SubmitScores({Post("bob", 20)});
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob:20:tuv", "amy:10:tuv"}));
}

// Posts that arrive while a group commits are written together in the next one, and each is
// answered only then: with its entry, or with failure for all of them when that commit fails.
// The fourth post is the doomed player's when `secondFails`.
void ScoreGroupTest::CommitWhileHeld(bool secondFails) {
    if (secondFails)
        RefuseDoomedPlayer();
    HeldStore held(*store_);
    std::vector<std::promise<std::optional<SubmitResult>>> answers(6);
    {
        ScoreCommitter committer(held, 4);
        auto answer = [&](std::size_t i) {
            return [&answers, i](std::optional<SubmitResult> result) {
                answers[i].set_value(std::move(result));
            };
        };
        committer.Submit(Post("amy", 10), answer(0));
        held.entered.get_future().wait();
        committer.Submit(Post("bob", 20), answer(1));
        committer.Submit(Post("amy", 30), answer(2));
        committer.Submit(Post(secondFails ? kDoomed : "cat", 40), answer(3));
        committer.Submit(Post("bob", 15), answer(4));
        committer.Submit(Post("dan", 5), answer(5));  // past the group's bound of 4
        auto second = answers[1].get_future();
        EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
            << "answered before its commit";
        held.release.set_value();
        EXPECT_EQ(second.get().has_value(), !secondFails);
        for (std::size_t i : {0, 2, 3, 4, 5}) {
            bool inSecondGroup = i != 0 && i != 5;
            EXPECT_EQ(answers[i].get_future().get().has_value(), !secondFails || !inSecondGroup)
                << "post " << i;
        }
        EXPECT_EQ(held.sizes(), (std::vector<std::size_t>{1, 4, 1}));
    }
    using Rows = std::vector<std::string>;
    Rows expected = secondFails ? Rows{"amy:10:tuv", "dan:5:tuv"}
                                : Rows{"cat:40:tuv", "amy:30:tuv", "bob:20:tuv", "dan:5:tuv"};
    EXPECT_EQ(Board(), expected);
}

TEST_P(ScoreGroupTest, PostsArrivingDuringACommitShareTheNextOne) {
    CommitWhileHeld(false);
}

TEST_P(ScoreGroupTest, AFailedCommitAnswersEveryPostOfItsGroupWithFailure) {
    CommitWhileHeld(true);
}

// Groups committing side by side over the same players, each listing them in its own order,
// neither fail (two transactions locking the same rows in opposite orders would deadlock) nor
// lose a best score.
TEST_P(ScoreGroupTest, GroupsCommittingSideBySideOverTheSamePlayersAllSucceed) {
    constexpr int kWriters = 4, kGroups = 15, kPlayers = 8;
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int g = 0; g < kGroups; ++g) {
                std::vector<ScorePost> group;
                for (int p = 0; p < kPlayers; ++p) {
                    int player = (w % 2 == 0) ? p : kPlayers - 1 - p;
                    group.push_back(Post(fmt::format("p{}", player), g * kWriters + w));
                }
                try {
                    store_->SubmitScores(group);
                } catch (const StoreError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    std::vector<StoredEntry> board = store_->ReadPage(kBoard, 0, 100);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kPlayers));
    for (const StoredEntry& entry : board)
        EXPECT_EQ(entry.score, kGroups * kWriters - 1) << entry.playerId;
}

FG_INSTANTIATE_FOR_EACH_ENGINE(ScoreGroupTest);

}  // namespace
}  // namespace fg::server
