/*
 * Runs the server executable as a child process on a scratch database, kills it while four threads
 * post scores, and starts it again on the same database. The ranks it then serves are compared
 * with a count that SQL makes directly on the stored rows, once per engine. The rounds share the
 * database, the players and the map of acknowledged scores, so a later round starts on the board
 * the earlier ones left. The posters are joined before the comparison, so the board stands still
 * while it is read.
 */
#include "platform/prefs/Sqlite.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "wire/LeaderboardRecords.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

namespace fg::server {
namespace {

namespace http = boost::beast::http;
// The board name in these paths is also the one the SQL below filters on, so they must change
// together.
constexpr const char* kEntries = "/v1/leaderboards/floeguard_leaderboard/entries";
constexpr const char* kScores = "/v1/leaderboards/floeguard_leaderboard/scores";

// The ranks counted the slow way, in the database itself: higher scores, then equal ones
// reached earlier. Player id to (score, rank).
constexpr const char* kBruteForceSql =
    "SELECT player_id, score, 1 + (SELECT COUNT(*) FROM scores o WHERE o.board = s.board AND"
    " (o.score > s.score OR (o.score = s.score AND o.achieved_order < s.achieved_order)))"
    " FROM scores s WHERE s.board = 'floeguard_leaderboard'";

// Opens its own connection beside the running server, with the engine picked by the URL's prefix.
// A player with no stored score is absent from the map.
std::map<std::string, std::pair<int, int>> BruteForceRanks(const std::string& url) {
    std::map<std::string, std::pair<int, int>> ranks;
    if (url.starts_with("sqlite:")) {
        sqlite3* raw = nullptr;
        // Dropping the seven characters of "sqlite:" leaves the path: "sqlite:/tmp/a.db" opens
        // /tmp/a.db. Read-only mode keeps the check from creating or changing the file.
        sqlite3_open_v2(url.substr(7).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        SqliteConnection db(raw);
        SqliteError error;
        SqliteStatement statement = Prepare(db.get(), kBruteForceSql, error);
        EXPECT_TRUE(statement) << error.message;
        // EXPECT_TRUE reports a failed prepare but carries on, so the loop tests the statement
        // again before stepping it.
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
            ranks[reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0))] = {
                sqlite3_column_int(statement.get(), 1), sqlite3_column_int(statement.get(), 2)};
        }
        return ranks;
    }
    pqxx::connection connection(url);
    for (const pqxx::row& row : pqxx::nontransaction(connection).exec(kBruteForceSql))
        ranks[row[0].as<std::string>()] = {row[1].as<int>(), row[2].as<int>()};
    return ranks;
}

// The real server, its output drained on a thread so that its log never fills the pipe.
class RunningServer {
  public:
    explicit RunningServer(const std::string& database)
        : process_(FG_SERVER_EXECUTABLE,
                   {"--port", "0", "--database", database, "--verify", "off", "--cache-ms", "50",
                    "--sign-up-limit", "off", "--player-limit", "off", "--address-limit", "off"}) {
        std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        while (auto line = process_.Line()) {
            std::smatch match;
            if (std::regex_search(*line, match, listening)) {
                port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
                break;
            }
        }
        // Started only once the loop above is done, so that two readers never share the output.
        drain_ = std::thread([this] { process_.Rest(); });
    }
    // The kill comes before the join because the drain thread reads until the child's output ends.
    // SIGKILL cannot be handled, so the server gets no chance to save anything on its way out.
    ~RunningServer() {
        process_.Signal(SIGKILL);
        drain_.join();
        process_.ExitCode();
    }
    std::uint16_t port() const { return port_; }

  private:
    test::ChildProcess process_;
    std::uint16_t port_ = 0;
    std::thread drain_;
};

class RankRestartTest : public testing::TestWithParam<Engine> {};

// Posts with ties from several connections, a SIGKILL in the middle of them, a restart: every
// acknowledged score is kept and every rank the server gives equals the brute-force count.
TEST_P(RankRestartTest, RanksAfterSigkillAndRestartEqualABruteForceCount) {
    ScratchDatabase database(GetParam());
    if (database.url().empty())
        GTEST_SKIP() << "FG_TEST_POSTGRESQL_URL is not set; ./run test provides a cluster";
    std::vector<wire::PlayerCredentialsDTO> players;
    std::map<std::string, int> acknowledged;  // each player's highest score answered 200
    std::mutex acknowledgedMutex;
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 11);
    for (int round = 0; round < 3; ++round) {
        auto server = std::make_unique<RunningServer>(database.url());
        ASSERT_NE(server->port(), 0);
        // Players sign up in the first round only; later rounds use the same credentials against a
        // server that has been killed and restarted.
        if (players.empty()) {
            HttpTestClient client(server->port());
            for (int i = 0; i < 30; ++i) {
                players.push_back(wire::ParsePlayerCredentials(
                                      client.Send(http::verb::post, "/v1/players").body())
                                      .value_or(wire::PlayerCredentialsDTO{}));
            }
        }
        std::atomic<bool> stop = false;
        std::vector<std::thread> posters;
        for (unsigned t = 0; t < 4; ++t) {
            // The port is copied because the server object is destroyed while posters still run.
            // The seed is drawn here, on the main thread, because the shared generator is not safe
            // to use from several threads.
            posters.emplace_back([&, t, port = server->port(), seed = random()] {
                std::mt19937 mine(seed + t);
                // An exception that left the thread's function would end the whole test program.
                try {
                    HttpTestClient client(port);
                    while (!stop) {
                        const auto& player = players[mine() % players.size()];
                        // Thirty players over twenty possible scores must share some once all have
                        // posted.
                        int score = static_cast<int>(mine() % 20);
                        auto answer = client.Send(
                            http::verb::post, kScores,
                            fmt::format(R"({{"score": {}, "extraData": "{{}}"}})", score),
                            wire::AuthorizationValue(player));
                        if (answer.result_int() == 200) {
                            std::lock_guard lock(acknowledgedMutex);
                            // Threads post for the same players and a later post may score lower,
                            // so only the maximum is kept: 12, then 7, leaves 12.
                            int& best = acknowledged[player.playerId];
                            best = std::max(best, score);
                        }
                    }
                } catch (const std::exception&) {
                    // The kill cut the connection.
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 200));
        // Killing before setting the stop flag keeps the posters sending; the other way round, the
        // kill could meet an idle server.
        server.reset();  // SIGKILL, posts in flight
        stop = true;
        for (std::thread& poster : posters)
            poster.join();

        // Lives until the end of the round, so it is gone before the next round starts a server on
        // this database.
        RunningServer restarted(database.url());
        ASSERT_NE(restarted.port(), 0);
        auto truth = BruteForceRanks(database.url());
        HttpTestClient client(restarted.port());
        for (const auto& player : players) {
            auto answer =
                client.Send(http::verb::get, fmt::format("{}?around=me&count=3", kEntries), {},
                            wire::AuthorizationValue(player));
            ASSERT_EQ(answer.result_int(), 200u) << answer.body();
            auto page = wire::ParseLeaderboardResponse(answer.body());
            ASSERT_TRUE(page);
            auto stored = truth.find(player.playerId);
            // Without a stored row the server must report no entry, and an acknowledged score here
            // would mean that an answered post was lost.
            if (stored == truth.end()) {
                EXPECT_FALSE(page->data.playerEntry);
                EXPECT_FALSE(acknowledged.contains(player.playerId));
                continue;
            }
            ASSERT_TRUE(page->data.playerEntry);
            EXPECT_EQ(page->data.playerEntry->score, stored->second.first);
            EXPECT_EQ(page->data.playerEntry->rank, stored->second.second) << player.playerId;
            // A lower bound, since the kill can fall between a commit and its answer: 17 stored
            // with 12 acknowledged is right, 12 stored with 17 acknowledged is a loss.
            EXPECT_GE(stored->second.first, acknowledged[player.playerId]);
            // The neighbours' ranks are checked too; a listed player without a stored row makes
            // at() throw, which fails the test.
            for (const wire::LeaderboardDTO& row : page->data.leaderboard)
                EXPECT_EQ(row.rank, truth.at(row.playerId).second) << row.playerId;
        }
    }
    EXPECT_FALSE(acknowledged.empty()) << "no post was answered before the kills";
}

INSTANTIATE_TEST_SUITE_P(Engines, RankRestartTest,
                         testing::Values(Engine::Sqlite, Engine::Postgresql), EngineName);

}  // namespace
}  // namespace fg::server
