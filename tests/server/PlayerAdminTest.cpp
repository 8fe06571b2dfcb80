/*
 * Tests the operators' commands that ban, unban, erase and list players and expire old events, at
 * three levels. The first test covers only the parsing of the command line. PlayerAdminTest works
 * on the stores directly: a change goes in through one connection and must show up in a serving
 * store that polls the database. RunningServerAdminTest starts the server executable, runs each
 * command as a second process on the same database and checks over HTTP what players see. Since
 * changes arrive with a delay, these tests wait with Eventually where they expect one.
 */
#include "platform/prefs/Sqlite.h"
#include "server/AdminCommand.h"
#include "server/RecordStore.h"
#include "server/ServerOptions.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <thread>

namespace fg::server {
namespace {

constexpr const char* kBoard = "floeguard_leaderboard";
constexpr const char* kOtherBoard = "weekly";
// Ids of 32 characters have the length the command line accepts, and the first letter alone tells
// these three apart in the rows of Top.
const std::string kAlice(32, 'a'), kBob(32, 'b'), kCarol(32, 'c');

TEST(AdminCommandTest, ReadsVerbsPlayerIdsAndAgesAndRefusesNonsense) {
    using Verb = AdminCommand::Verb;
    struct Case {
        std::vector<std::string> words;
        Verb verb;
        std::string player;
        // Ages are kept in hours: 30d becomes 30 * 24 = 720, and 36500d, the longest accepted
        // here, becomes 876000.
        long long hours = 0;
    } accepted[] = {
        {{"admin", "ban", kAlice, "--database", "sqlite:x.db"}, Verb::Ban, kAlice},
        {{"admin", "unban", kAlice}, Verb::Unban, kAlice},
        {{"admin", "erase", kAlice, "--log", "/tmp/x.log"}, Verb::Erase, kAlice},
        {{"admin", "list", kAlice}, Verb::List, kAlice},
        {{"admin", "expire-events", "--older-than", "30d"}, Verb::ExpireEvents, "", 720},
        {{"admin", "expire-events", "--older-than", "12h"}, Verb::ExpireEvents, "", 12},
        {{"admin", "expire-events", "--older-than", "36500d"}, Verb::ExpireEvents, "", 876000},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.words, " ")));
        auto line = ParseCommandLine(c.words);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->action, CommandLine::Action::Admin);
        EXPECT_EQ(line->admin.verb, c.verb);
        EXPECT_EQ(line->admin.playerId, c.player);
        EXPECT_EQ(line->admin.olderThan.count(), c.hours);
    }
    // Near misses: an unknown verb, a missing id, upper case, 31 characters, a quote as the 32nd,
    // an unknown flag, and ages that are missing, zero, negative, without a unit, fractional, one
    // day over the largest, or too big for 64 bits.
    const std::vector<std::string> refused[] = {
        {"admin"},
        {"admin", "delete", kAlice},
        {"admin", "ban"},
        {"admin", "ban", std::string(32, 'A')},
        {"admin", "ban", kAlice.substr(1)},
        {"admin", "ban", kAlice.substr(1) + "'"},
        {"admin", "ban", kAlice, "--bogus", "1"},
        {"admin", "expire-events"},
        {"admin", "expire-events", "30d"},
        {"admin", "expire-events", "--older-than", "0d"},
        {"admin", "expire-events", "--older-than", "-3d"},
        {"admin", "expire-events", "--older-than", "30"},
        {"admin", "expire-events", "--older-than", "1.5d"},
        {"admin", "expire-events", "--older-than", "36501d"},
        {"admin", "expire-events", "--older-than", "99999999999999999999h"},
    };
    for (const auto& words : refused)
        EXPECT_FALSE(ParseCommandLine(words)) << fmt::format("{}", fmt::join(words, " "));
    auto withOptions = ParseCommandLine({"admin", "ban", kAlice, "--database", "sqlite:x.db"});
    ASSERT_TRUE(withOptions);
    EXPECT_EQ(withOptions->options.database, "sqlite:x.db");
}

// Waits for `done`, within a bound far beyond the staleness, for a loaded sanitizer build.
bool Eventually(const std::function<bool()>& done) {
    // 1000 tries 10 ms apart give about 10 s, against a staleness of 20 or 50 ms in these tests.
    // It returns as soon as done() holds, so only a failure takes that long.
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so that a change during it still counts.
    return done();
}

// A serving store that follows the database every 20 ms, and the operators' own connection.
class PlayerAdminTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so it has to be checked for
        // here before the database is opened.
        if (IsSkipped())
            return;
        // Two separate ways into one database: a change made through records_ reaches store_ only
        // by its polling, as it would between two processes.
        store_ = OpenStore(database_->url(), 4, std::chrono::milliseconds(20));
        records_ = OpenRecordStore(database_->url(), 1);
    }

    void AddPlayer(const std::string& id) { store_->AddPlayer(id, "hash-" + id, 1); }
    // Puts a score straight on the board, past verification, whereas Submit below leaves a run
    // waiting for a verdict.
    void Score(const std::string& id, std::int32_t score, const std::string& board = kBoard) {
        store_->SubmitScores({{board, id, score, "{}", 2}});
    }
    // Returns the new submission's id, which a test needs to decide the run or look it up. The run
    // starts out pending and carries a replay of 3 bytes.
    std::int64_t Submit(const std::string& id, std::int32_t score) {
        Submission run{0,         kBoard, id, score,       "{}", 3, "ib_cat",
                       {1, 2, 3}, {},     4,  "127.0.0.1", "",   0};
        return store_->submissions()->AddSubmission(run);
    }
    void Events(const std::string& id, int count, std::int64_t receivedAt = 5) {
        std::vector<wire::AnalyticsEventDTO> events(static_cast<std::size_t>(count),
                                                    {"runFinished", 6, {{"score", 1}}});
        store_->AddEvents(id, "production", receivedAt, events);
    }
    // "player:score:rank" per row of the board's top.
    std::vector<std::string> Top(Store& store) {
        std::vector<std::string> rows;
        for (const StoredEntry& entry : store.ReadPage(kBoard, 0, 10))
            rows.push_back(
                fmt::format("{}:{}:{}", entry.playerId.substr(0, 1), entry.score, entry.rank));
        return rows;
    }

    // Rows of each table that has a player column, naming `playerId`: found in the schema, so
    // that a table added later is covered too.
    std::map<std::string, std::int64_t> RowsNaming(const std::string& playerId) {
        std::map<std::string, std::int64_t> rows;
        if (GetParam() == Engine::Sqlite) {
            SqliteConnection db;
            sqlite3* raw = nullptr;
            sqlite3_open((database_->directory() / "server.db").c_str(), &raw);
            db.reset(raw);
            SqliteError error;
            std::vector<std::pair<std::string, std::string>> columns;
            // Joins each table with its own columns and keeps those called player_id, plus
            // players.id, where the player is the row's own key.
            SqliteStatement tables = Prepare(
                db.get(),
                "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c"
                " WHERE m.type = 'table' AND (c.name = 'player_id' OR (m.name = 'players' AND "
                "c.name = 'id'))",
                error);
            while (sqlite3_step(tables.get()) == SQLITE_ROW) {
                columns.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)),
                    reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 1)));
            }
            for (const auto& [table, column] : columns) {
                // Table and column names cannot be bound as parameters, so they are written into
                // the query from what the schema search found; the id itself is bound.
                SqliteStatement count = Prepare(
                    db.get(),
                    fmt::format("SELECT COUNT(*) FROM {} WHERE {} = ?1", table, column).c_str(),
                    error);
                sqlite3_bind_text(count.get(), 1, playerId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(count.get());
                // A table without matching rows is entered too, with 0, so the caller can tell how
                // many tables were searched.
                rows[table] = sqlite3_column_int64(count.get(), 0);
            }
            return rows;
        }
        // The same search on PostgreSQL, limited to the current schema so that tables of other
        // schemas in the same database are left out.
        pqxx::connection connection(database_->url());
        pqxx::nontransaction work(connection);
        for (const pqxx::row& column :
             work.exec("SELECT table_name, column_name FROM information_schema.columns"
                       " WHERE table_schema = current_schema() AND (column_name = 'player_id'"
                       " OR (table_name = 'players' AND column_name = 'id'))")) {
            std::string table = column[0].as<std::string>();
            rows[table] = work.exec_params1(fmt::format("SELECT COUNT(*) FROM {} WHERE {} = $1",
                                                        table, column[1].as<std::string>()),
                                            playerId)[0]
                              .as<std::int64_t>();
        }
        return rows;
    }

    std::unique_ptr<RecordStore> records_;
};

TEST_P(PlayerAdminTest, ErasesEveryRowThatNamesThePlayerAndNoOther) {
    // Both players get rows in the same tables but with different scores and event counts, so that
    // a deletion which mixes them up would show.
    for (const std::string& id : {kAlice, kBob}) {
        AddPlayer(id);
        Score(id, id == kAlice ? 500 : 300);
        Events(id, id == kAlice ? 3 : 1);
        Submit(id, 700);
    }
    Score(kAlice, 40, kOtherBoard);
    // Alice now has one decided and one pending run, and the erasure must take both.
    std::int64_t decided = Submit(kAlice, 800);
    store_->submissions()->Decide(decided, true, 7);
    // What the erasure should report: 2 scores because a player has one row per board, 2
    // submissions, 3 events, and the one ban made further down just so that this table has a row
    // as well.
    std::map<std::string, std::int64_t> expected = {
        {"bans", 1}, {"events", 3}, {"players", 1}, {"scores", 2}, {"submissions", 2}};
    // Verification workers note whose turn it was.
    if (SubmissionClaims* claims = store_->claims()) {
        // Claims until nothing is left, which leaves a row for Alice in player_turns. Where
        // claims() returns null there is no such row to expect.
        while (claims->Claim("worker", std::chrono::minutes(1))) {
        }
        expected["player_turns"] = 1;
    }
    ASSERT_TRUE(records_->admin().Ban(kAlice, 8).changed);

    std::map<std::string, std::int64_t> erased;
    for (const TableRows& table : records_->admin().ErasePlayer(kAlice))
        erased[table.table] = table.rows;
    // Whole maps are compared, so a table missing from the report fails the test just as a wrong
    // count does.
    EXPECT_EQ(erased, expected);
    std::map<std::string, std::int64_t> left = RowsNaming(kAlice);
    // If the search found no tables, the loop below would pass without checking anything. Five is
    // the number of tables in expected before player_turns is added.
    EXPECT_GE(left.size(), 5u) << "the schema search found too few tables";
    for (const auto& [table, rows] : left)
        EXPECT_EQ(rows, 0) << table;
    std::map<std::string, std::int64_t> bob = RowsNaming(kBob);
    EXPECT_EQ(bob["players"], 1);
    EXPECT_EQ(bob["scores"], 1);
    EXPECT_EQ(bob["submissions"], 1);
    EXPECT_EQ(bob["events"], 1);

    EXPECT_FALSE(store_->FindSecretHash(kAlice));
    // The serving store drops Alice when it next follows the database, and Bob, now alone on the
    // board, moves up to rank 1.
    EXPECT_TRUE(Eventually([&] { return Top(*store_) == std::vector<std::string>{"b:300:1"}; }))
        << fmt::format("{}", fmt::join(Top(*store_), " "));
    AdminCommand again{AdminCommand::Verb::Erase, kAlice, {}};
    EXPECT_EQ(RunAdminCommand(again, records_->admin(), 0, stdout), 1) << "nothing left to erase";
    EXPECT_FALSE(records_->admin().DescribePlayer(kAlice));
}

TEST_P(PlayerAdminTest, ABanHidesEntriesFromEveryReadUntilTheUnban) {
    for (auto [id, score] : {std::pair{kAlice, 300}, {kBob, 200}, {kCarol, 100}}) {
        AddPlayer(id);
        Score(id, score);
    }
    std::int64_t pending = Submit(kBob, 900);
    const std::int64_t rosterBefore = store_->RosterVersion();

    // The ban does two things: it hides Bob's one entry, the 200, and rejects his one waiting run,
    // the 900.
    BanOutcome ban = records_->admin().Ban(kBob, 10);
    EXPECT_TRUE(ban.known && ban.changed);
    EXPECT_EQ(ban.entriesHidden, 1);
    EXPECT_EQ(ban.pendingRejected, 1);
    std::optional<Submission> rejected = store_->submissions()->FindSubmission(pending);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->state, Submission::State::Rejected);
    EXPECT_EQ(rejected->reason, kBannedReason);
    // The two flags differ: a second ban finds the player but changes nothing, while an id that
    // belongs to no player is not known at all.
    EXPECT_FALSE(records_->admin().Ban(kBob, 11).changed);
    EXPECT_FALSE(records_->admin().Ban(std::string(32, 'd'), 11).known);

    // The version moves once the process has loaded the ban.
    ASSERT_TRUE(Eventually([&] { return store_->RosterVersion() != rosterBefore; }));
    const std::int64_t rosterBanned = store_->RosterVersion();
    // With Bob hidden, Carol moves from rank 3 to 2: a hidden entry leaves no gap in the ranks.
    const std::vector<std::string> hidden = {"a:300:1", "c:100:2"};
    // Every read, and a store opened after the ban, which loads it at start.
    auto later = OpenStore(database_->url(), 2, std::chrono::milliseconds(20));
    for (Store* store : {store_.get(), later.get()}) {
        EXPECT_TRUE(store->IsBanned(kBob));
        EXPECT_EQ(Top(*store), hidden);
        EXPECT_FALSE(store->FindEntry(kBoard, kBob));
        // Starts at index 1, the second visible row, so only Carol's is left. Her own entry comes
        // with the page and must show the same rank, 2.
        PageWithEntry carol = store->ReadPageFor(kBoard, 1, 5, kCarol);
        ASSERT_EQ(carol.rows.size(), 1u);
        EXPECT_EQ(carol.rows[0].playerId, kCarol);
        EXPECT_EQ(carol.own->rank, 2);
        // There is no visible entry of Bob's to read around, yet he still gets a page with the two
        // visible rows.
        PageWithEntry bob = store->ReadAround(kBoard, kBob, 5);
        EXPECT_FALSE(bob.own);
        EXPECT_EQ(bob.rows.size(), 2u);
    }
    // A post that raced the ban is kept but stays hidden, from the rows and from the ranks.
    store_->SubmitScores({{kBoard, kBob, 1000, "{}", 12}});
    // No waiting here: the store has already loaded the ban, so the 1000, which would lead the
    // board, must be hidden from the start.
    EXPECT_EQ(Top(*store_), hidden);
    EXPECT_EQ(store_->FindEntry(kBoard, kCarol)->rank, 2);

    BanOutcome unban = records_->admin().Unban(kBob);
    EXPECT_TRUE(unban.changed);
    EXPECT_EQ(unban.entriesHidden, 1);
    EXPECT_FALSE(records_->admin().Unban(kBob).changed);
    // The 1000 posted during the ban has replaced the 200, so Bob comes back at the top and the
    // others move down by one.
    const std::vector<std::string> shown = {"b:1000:1", "a:300:2", "c:100:3"};
    // Each store polls on its own, so both must have moved on before either is checked.
    ASSERT_TRUE(Eventually([&] {
        return store_->RosterVersion() != rosterBanned && later->RosterVersion() != rosterBanned;
    }));
    EXPECT_FALSE(store_->IsBanned(kBob));
    EXPECT_EQ(Top(*store_), shown);
    EXPECT_EQ(Top(*later), shown);
}

TEST_P(PlayerAdminTest, ListsAPlayersEntriesAndSubmissionsAndExpiresOldEvents) {
    AddPlayer(kAlice);
    Score(kAlice, 321);
    Score(kAlice, 12, kOtherBoard);
    std::int64_t first = Submit(kAlice, 400);
    store_->submissions()->Decide(first, {false, "played again, the run ended elsewhere"}, 9);
    Submit(kAlice, 500);
    // Receive times lie on both sides of the 2500 used below: Alice's two at 1000 and Bob's one at
    // 2000 expire, which makes 3, and Alice's at 3000 stays.
    Events(kAlice, 2, 1'000);
    Events(kBob, 1, 2'000);
    Events(kAlice, 1, 3'000);

    std::optional<PlayerReport> report = records_->admin().DescribePlayer(kAlice);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->createdAt, 1);
    EXPECT_FALSE(report->bannedAt);
    ASSERT_EQ(report->entries.size(), 2u);
    EXPECT_EQ(report->entries[0].board, kBoard);
    EXPECT_EQ(report->entries[0].score, 321);
    EXPECT_EQ(report->entries[1].board, kOtherBoard);
    // Runs come in the order they were submitted: first the rejected one, then the pending one,
    // which has no time of decision.
    ASSERT_EQ(report->runs.size(), 2u);
    EXPECT_EQ(report->runs[0].state, static_cast<int>(Submission::State::Rejected));
    EXPECT_EQ(report->runs[0].reason, "played again, the run ended elsewhere");
    EXPECT_EQ(report->runs[0].decidedAt, 9);
    EXPECT_EQ(report->runs[0].replayBytes, 3);
    EXPECT_EQ(report->runs[1].state, static_cast<int>(Submission::State::Pending));
    EXPECT_FALSE(report->runs[1].decidedAt);
    EXPECT_EQ(report->events, 3);
    // Bob has an event but was never added as a player, and events alone do not make him known.
    EXPECT_FALSE(records_->admin().DescribePlayer(kBob));

    // The command prints to a FILE, so an unnamed temporary file catches the text, which is read
    // back from the start after the rewind.
    std::FILE* out = std::tmpfile();
    AdminCommand list{AdminCommand::Verb::List, kAlice, {}};
    EXPECT_EQ(RunAdminCommand(list, records_->admin(), 0, out), 0);
    std::rewind(out);
    std::string printed;
    for (int c; (c = std::fgetc(out)) != EOF;)
        printed += static_cast<char>(c);
    std::fclose(out);
    for (const char* says : {"entries (2)", "submissions (2)", "rejected", "pending",
                             "played again, the run ended elsewhere", "analytics events: 3"})
        EXPECT_NE(printed.find(says), std::string::npos) << says << "\n" << printed;

    EXPECT_EQ(records_->admin().ExpireEvents(2'500), 3);
    std::vector<std::int64_t> kept;
    store_->ForEachEvent([&](const StoredEvent& event) { kept.push_back(event.receivedAt); });
    EXPECT_EQ(kept, std::vector<std::int64_t>{3'000});
}

// The real server, and the operators' commands run beside it as the operator would.
class RunningServerAdminTest : public testing::TestWithParam<Engine> {
  protected:
    using Verb = boost::beast::http::verb;

    void SetUp() override {
        database_.emplace(GetParam());
        if (database_->url().empty())
            GTEST_SKIP() << "FG_TEST_POSTGRESQL_URL is not set; ./run test provides a cluster";
        dir_ = std::filesystem::temp_directory_path() /
               fmt::format("fg-admin-{}-{}", getpid(), static_cast<int>(GetParam()));
        std::filesystem::create_directories(dir_);
        // The log goes to a file: a pipe nobody reads would stall the server once full.
        std::filesystem::path log = dir_ / "server.log";
        // Port 0 has the system choose, so the port must be read from the log. Verification is
        // off, which lets a post be ranked at once and answered 200, and the short cache time
        // keeps the waits in the tests brief.
        server_.emplace(FG_SERVER_EXECUTABLE,
                        std::vector<std::string>{"--port", "0", "--database", database_->url(),
                                                 "--verify", "off", "--cache-ms", "50",
                                                 "--player-limit", "off", "--log", log.string()});
        std::smatch match;
        std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
        // match keeps iterators into text, so text has to outlive the lambda and stay unchanged
        // until the port has been read from it.
        std::string text;
        ASSERT_TRUE(Eventually([&] {
            std::ifstream in(log);
            text.assign(std::istreambuf_iterator<char>(in), {});
            return std::regex_search(text, match, listening);
        }));
        client_.emplace(static_cast<std::uint16_t>(std::stoi(match[1])));
    }
    // gtest calls TearDown even when SetUp has skipped or failed, so server_ and dir_ may still be
    // unset here.
    void TearDown() override {
        if (server_) {
            server_->Signal(SIGTERM);
            // Waits for the exit before the folder goes away, and the scratch database after it,
            // since the server uses both.
            server_->ExitCode();
        }
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // The command's exit status and what it printed.
    std::pair<int, std::string> Admin(std::vector<std::string> words) {
        words.insert(words.begin(), "admin");
        // Points every command at the running server's database, which is where a command's change
        // has to reach the server from.
        words.insert(words.end(), {"--database", database_->url()});
        test::ChildProcess command(FG_SERVER_EXECUTABLE, words);
        // The output is read before the exit status is asked for, so that a command that prints a
        // lot does not block on a full pipe.
        std::string output = command.Rest();
        return {command.ExitCode(), output};
    }
    wire::PlayerCredentialsDTO SignUp() {
        return wire::ParsePlayerCredentials(client_->Send(Verb::post, "/v1/players").body())
            .value_or(wire::PlayerCredentialsDTO{});
    }
    unsigned Post(const wire::PlayerCredentialsDTO& player, std::int64_t score,
                  std::string* body = nullptr) {
        auto response = client_->Send(Verb::post, fmt::format("/v1/leaderboards/{}/scores", kBoard),
                                      wire::ToJson(wire::ScorePostDTO{score, "{}"}),
                                      wire::AuthorizationValue(player));
        if (body)
            *body = response.body();
        return response.result_int();
    }
    // "player:rank" per row, and the caller's own as "me:rank"; the status when not 200.
    std::string Read(std::string_view query, const wire::PlayerCredentialsDTO* signer = nullptr) {
        auto response =
            client_->Send(Verb::get, fmt::format("/v1/leaderboards/{}/entries?{}", kBoard, query),
                          {}, signer ? wire::AuthorizationValue(*signer) : std::string());
        if (response.result_int() != 200)
            return std::to_string(response.result_int());
        auto page = wire::ParseLeaderboardResponse(response.body());
        if (!page)
            return "unreadable";
        std::vector<std::string> rows;
        for (const wire::LeaderboardDTO& entry : page->data.leaderboard)
            rows.push_back(fmt::format("{}:{}", Name(entry.playerId), entry.rank));
        if (page->data.playerEntry)
            rows.push_back(fmt::format("me:{}", page->data.playerEntry->rank));
        return fmt::format("{}", fmt::join(rows, " "));
    }
    // Turns an id made by the server into the test's short name for that player; one that the test
    // did not sign up shows as "?".
    std::string Name(const std::string& playerId) {
        for (const auto& [name, player] : players_) {
            if (player.playerId == playerId)
                return name;
        }
        return "?";
    }

    // Optional because SetUp makes them, and in this order so that client and server are destroyed
    // before the database.
    std::optional<ScratchDatabase> database_;
    std::filesystem::path dir_;
    std::optional<test::ChildProcess> server_;
    std::optional<HttpTestClient> client_;
    std::map<std::string, wire::PlayerCredentialsDTO> players_;
};

TEST_P(RunningServerAdminTest, FollowsABanAnUnbanAndAnErasureWithinItsStaleness) {
    for (auto [name, score] : {std::pair{"a", 300}, {"b", 200}, {"c", 100}}) {
        players_[name] = SignUp();
        ASSERT_EQ(Post(players_[name], score), 200u);
    }
    const wire::PlayerCredentialsDTO& bob = players_["b"];
    // Read before the ban, so the server may already hold this anonymous page in its cache when
    // the ban comes.
    ASSERT_EQ(Read("first=0&last=4"), "a:1 b:2 c:3");

    auto [banned, banOutput] = Admin({"ban", bob.playerId});
    EXPECT_EQ(banned, 0) << banOutput;
    EXPECT_NE(banOutput.find("banned player " + bob.playerId + ": 1 entries hidden"),
              std::string::npos)
        << banOutput;
    EXPECT_EQ(banOutput.find(bob.secret), std::string::npos);
    // Every read, the cached anonymous top included, and the post.
    std::string refusal;
    EXPECT_TRUE(Eventually([&] {
        // The page is asked first, and the 5000 is tried only once it shows the ban: an accepted
        // 5000 would stay with Bob and put him at the top after the unban.
        return Read("first=0&last=4") == "a:1 c:2" && Post(bob, 5000, &refusal) == 403u;
    })) << Read("first=0&last=4");
    EXPECT_NE(refusal.find(kBannedReason), std::string::npos) << refusal;
    EXPECT_EQ(Read("first=1&last=1", &players_["c"]), "c:2 me:2");
    // Bob's credentials still work for reading; he gets the visible rows and no "me" entry.
    EXPECT_EQ(Read("around=me&count=5", &bob), "a:1 c:2");
    auto [listed, report] = Admin({"list", bob.playerId});
    EXPECT_EQ(listed, 0) << report;
    EXPECT_NE(report.find("banned since"), std::string::npos) << report;

    auto [unbanned, unbanOutput] = Admin({"unban", bob.playerId});
    EXPECT_EQ(unbanned, 0) << unbanOutput;
    // Early tries may still meet the ban, so the post is repeated until it is taken. 250 beats
    // Bob's 200 but stays below Alice's 300, so the order is the same as before the ban.
    EXPECT_TRUE(Eventually([&] { return Post(bob, 250) == 200u; }));
    EXPECT_TRUE(Eventually([&] { return Read("first=0&last=4") == "a:1 b:2 c:3"; }))
        << Read("first=0&last=4");

    auto [erased, eraseOutput] = Admin({"erase", bob.playerId});
    EXPECT_EQ(erased, 0) << eraseOutput;
    EXPECT_NE(eraseOutput.find("erased player " + bob.playerId), std::string::npos) << eraseOutput;
    // Its secret, kept in the server's memory, stops working too.
    EXPECT_TRUE(Eventually([&] {
        // A signed read with the erased secret must end in 401 and not fall back to the anonymous
        // page.
        return Read("first=0&last=4") == "a:1 c:2" && Read("first=0&last=4", &bob) == "401";
    })) << Read("first=0&last=4", &bob);
    // Neither command finds the player now, which each reports with exit status 1.
    EXPECT_EQ(Admin({"list", bob.playerId}).first, 1);
    EXPECT_EQ(Admin({"ban", bob.playerId}).first, 1);
}

// A TEST_P body runs only if its suite is instantiated, here and below for each engine.
FG_INSTANTIATE_FOR_EACH_ENGINE(RunningServerAdminTest);

FG_INSTANTIATE_FOR_EACH_ENGINE(PlayerAdminTest);

}  // namespace
}  // namespace fg::server
