/*
 * Stores players, scores, submissions, events, bans and verification workers in PostgreSQL through
 * libpqxx. The constructor connects once and migrates the schema, then fills a pool with empty
 * slots that connect when first borrowed. A store call borrows a slot as a Lease and does its work
 * in Lease::Run, which turns database errors into StoreError; AwaitPost instead keeps a listening
 * connection of its own, under its own mutex. Submissions flow from AddSubmission, which notifies
 * listeners, through Claim to Decide, which enters a verified run on the board. Rank readers call
 * LoadRanks once and then RankChangesSince with the horizon last returned, while RosterVersion
 * tells them of bans and erasures, which rank changes do not show.
 */
#include "server/PostgresStore.h"

#include <fmt/format.h>
#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <numeric>
#include <tuple>

namespace fg::server {
namespace {

// Schema versions, applied in order under an advisory lock so that processes starting together
// migrate once; schema_version records how many ran.
constexpr std::array kMigrations = {
    "CREATE TABLE players (id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL,"
    "  created_at BIGINT NOT NULL);"
    "CREATE SEQUENCE score_order;"
    "CREATE TABLE scores (board TEXT NOT NULL, player_id TEXT NOT NULL, score INTEGER NOT NULL,"
    "  extra_data TEXT NOT NULL, achieved_order BIGINT NOT NULL, achieved_at BIGINT NOT NULL,"
    "  PRIMARY KEY (board, player_id));"
    "CREATE INDEX scores_by_rank ON scores (board, score DESC, achieved_order);"
    "CREATE TABLE events (id BIGSERIAL PRIMARY KEY, player_id TEXT NOT NULL, name TEXT NOT NULL,"
    "  client_time BIGINT NOT NULL, received_at BIGINT NOT NULL, parameters TEXT NOT NULL);",
    "ALTER TABLE events ADD COLUMN environment TEXT NOT NULL DEFAULT 'production';",
    // Entries from before verification were never verified.
    "ALTER TABLE scores ADD COLUMN verified BOOLEAN NOT NULL DEFAULT FALSE;"
    "CREATE TABLE submissions (id BIGSERIAL PRIMARY KEY, board TEXT NOT NULL,"
    "  player_id TEXT NOT NULL, score INTEGER NOT NULL, extra_data TEXT NOT NULL,"
    "  wave INTEGER NOT NULL, hero TEXT NOT NULL, replay BYTEA, state SMALLINT NOT NULL,"
    "  posted_at BIGINT NOT NULL, decided_at BIGINT);"
    "CREATE INDEX submissions_by_state ON submissions (state, id);",
    // For the rank index: an id per entry, and the transaction that last changed it, by which
    // each process finds what the others wrote.
    "ALTER TABLE scores ADD COLUMN entry_id BIGSERIAL;"
    "ALTER TABLE scores ADD COLUMN changed_in BIGINT NOT NULL DEFAULT 0;"
    "CREATE INDEX scores_by_change ON scores (changed_in);",
    // The client's address shares the verifiers out; a rejection keeps its reason.
    "ALTER TABLE submissions ADD COLUMN address TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE submissions ADD COLUMN reason TEXT NOT NULL DEFAULT '';"
    // A verified run ranks among equal scores by when it was posted, not when it was verified.
    "ALTER TABLE submissions ADD COLUMN posted_order BIGINT NOT NULL DEFAULT 0;",
    // Operators ban and erase players and expire old events; the roster version tells serving
    // processes that entries went or came back.
    "CREATE TABLE bans (player_id TEXT PRIMARY KEY, banned_at BIGINT NOT NULL);"
    "CREATE TABLE roster_version (version BIGINT NOT NULL);"
    "INSERT INTO roster_version (version) VALUES (0);"
    "CREATE INDEX scores_by_player ON scores (player_id);"
    "CREATE INDEX submissions_by_player ON submissions (player_id);"
    "CREATE INDEX events_by_player ON events (player_id);"
    "CREATE INDEX events_by_age ON events (received_at);",
    // An entry's replay is found by the place its run took.
    "CREATE INDEX submissions_by_order ON submissions (posted_order);",
    // Verification workers lease pending submissions, and say they are alive in verifiers.
    "ALTER TABLE submissions ADD COLUMN lease_until BIGINT NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN leased_by TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE submissions ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE verifiers (id TEXT PRIMARY KEY, threads INTEGER NOT NULL,"
    "  started_at BIGINT NOT NULL, seen_at BIGINT NOT NULL, verified BIGINT NOT NULL,"
    "  rejected BIGINT NOT NULL);"
    // When each address and player was last given a verifier, for their turns.
    "CREATE SEQUENCE verification_turn;"
    "CREATE TABLE address_turns (address TEXT PRIMARY KEY, served BIGINT NOT NULL);"
    "CREATE TABLE player_turns (player_id TEXT PRIMARY KEY, served BIGINT NOT NULL);",
};

// A banned player's entries stay in the table but no read shows them.
#define FG_VISIBLE_ENTRY \
    " AND NOT EXISTS (SELECT 1 FROM bans WHERE bans.player_id = scores.player_id)"
// The key of the advisory lock taken by Migrate. Processes shut each other out only while they use
// the same number, so changing it would let an old and a new server migrate at the same time.
constexpr long kMigrationLock = 7700;

// The database's clock in milliseconds: leases compare times written by different machines.
constexpr const char* kNowMs = "(extract(epoch FROM clock_timestamp()) * 1000)::bigint";
// Shared by the add_submission statement, which notifies, and PostReceiver, which listens. The
// notification has an empty payload: it says that there is work, and Claim then picks the row.
constexpr const char* kPostChannel = "floeguard_submission";
// Round robin, as the serving process's own queue: the address served least lately goes first,
// within it the player served least lately, then the oldest post; each claim marks its address
// and player as served. SKIP LOCKED passes over a row another worker is taking at this moment,
// and the row's conditions are checked again if its lease was just taken.
constexpr const char* kClaimSql =
    "WITH now AS (SELECT {now} AS ms),"
    " next AS (SELECT s.id FROM submissions s CROSS JOIN now"
    "  LEFT JOIN address_turns a ON a.address = s.address"
    "  LEFT JOIN player_turns p ON p.player_id = s.player_id"
    "  WHERE s.state = 0 AND s.lease_until < now.ms"
    "  ORDER BY COALESCE(a.served, 0), COALESCE(p.served, 0), s.id LIMIT 1"
    "  FOR UPDATE OF s SKIP LOCKED),"
    " claimed AS (UPDATE submissions s SET lease_until = now.ms + $2, leased_by = $1,"
    "  attempts = s.attempts + 1 FROM next, now WHERE s.id = next.id"
    "  RETURNING s.id, s.attempts, s.address, s.player_id),"
    " address_turn AS (INSERT INTO address_turns (address, served)"
    "  SELECT address, nextval('verification_turn') FROM claimed"
    "  ON CONFLICT (address) DO UPDATE SET served = EXCLUDED.served),"
    " player_turn AS (INSERT INTO player_turns (player_id, served)"
    "  SELECT player_id, nextval('verification_turn') FROM claimed"
    "  ON CONFLICT (player_id) DO UPDATE SET served = EXCLUDED.served)"
    " SELECT id, attempts FROM claimed";
// Workers not seen for this long are forgotten.
constexpr std::int64_t kForgetWorkerMs = 3600 * 1000;
// Turns are kept for this many claims.
constexpr std::int64_t kKeptTurns = 1000000;

// A template filled in two ways: with $ parameters for Decide and with quoted literals for
// SubmitScores. An equal or lower score fails the last WHERE and touches no row: with 500 stored,
// a post of 500 affects 0 rows and one of 501 affects 1, which is how SubmitScores knows that a
// post improved the entry. The update stamps changed_in with the running transaction, or
// RankChangesSince would miss it, and leaves entry_id alone, so an improved entry keeps its id.
constexpr const char* kUpsertScoreSql =
    "INSERT INTO scores (board, player_id, score, extra_data, achieved_order, achieved_at,"
    "  verified, changed_in)"
    " VALUES ({board}, {player}, {score}, {extra}, {order}, {at}, {verified},"
    "  pg_current_xact_id()::text::bigint)"
    " ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score,"
    "  extra_data = EXCLUDED.extra_data, achieved_order = EXCLUDED.achieved_order,"
    "  achieved_at = EXCLUDED.achieved_at, verified = EXCLUDED.verified,"
    "  changed_in = EXCLUDED.changed_in"
    "  WHERE EXCLUDED.score > scores.score";
// Has no ban filter because SubmitScores must read back what it just wrote, even for a banned
// player. The columns stand in the order EntryFromRow reads them.
constexpr const char* kFindEntrySql =
    "SELECT score, extra_data, verified, entry_id, achieved_order FROM scores"
    " WHERE board = {board} AND player_id = {player}";
// The form for readers: a banned player's entry looks the same as no entry.
constexpr const char* kFindVisibleEntrySql =
    "SELECT score, extra_data, verified, entry_id, achieved_order FROM scores"
    " WHERE board = {board} AND player_id = {player}" FG_VISIBLE_ENTRY;
// Two seeks on the rank index, the rest of the key's score and then the lower scores; the
// second runs only when the first gave too few rows. One condition with OR would scan a tie.
constexpr const char* kPageFromLiteralSql =
    "(SELECT player_id, score, extra_data, verified, entry_id, achieved_order FROM scores"
    "  WHERE board = {board} AND score = {score} AND achieved_order >= {order}" FG_VISIBLE_ENTRY
    "  ORDER BY achieved_order LIMIT {count})"
    " UNION ALL"
    " (SELECT player_id, score, extra_data, verified, entry_id, achieved_order FROM scores"
    "  WHERE board = {board} AND score < {score}" FG_VISIBLE_ENTRY
    "  ORDER BY score DESC, achieved_order"
    "  LIMIT {count})"
    " LIMIT {count}";
// The oldest transaction still running: every one before it has ended, so whatever they wrote
// is in this snapshot, and the next read need only look at changes from it on.
constexpr const char* kHorizonSql = "SELECT pg_snapshot_xmin(pg_current_snapshot())::text::bigint";
// WHERE TRUE is there so that the ban filter, which begins with AND, can follow it, and so that
// rank_changes can append one more AND. The column order is the one VisitRanks expects.
constexpr const char* kRankColumnsSql =
    "SELECT board, entry_id, score, achieved_order FROM scores WHERE TRUE" FG_VISIBLE_ENTRY;
// Also the end test of LoadRanks: a fetch that gives fewer rows than this is the last.
constexpr int kRanksPerFetch = 50000;
// The page size of ForEachEvent, where a shorter page ends the walk.
constexpr int kEventsPerRead = 10000;
// Every wait on the database is bounded, so that one that stalls fails calls instead of holding
// them. libpq counts whole seconds and no fewer than 2.
constexpr std::chrono::milliseconds kLeaseTimeout{1000};
// In seconds, unlike the two millisecond limits around it, because it goes into the connection
// string.
constexpr int kConnectTimeoutSeconds = 2;
// Set on the session in Connect, so it also bounds the migrations and the wait for their advisory
// lock. The listening connection of AwaitPost does not go through Connect and has no such limit.
constexpr int kStatementTimeoutMs = 5000;

// A connect_timeout already in the url wins. Otherwise one is added with the right separator: a
// url ending in /db gets ?connect_timeout=2, and one ending in /db?sslmode=require gets
// &connect_timeout=2. The url must be in URI form, since the suffix would spoil a string of
// key=value pairs.
std::string WithConnectTimeout(const std::string& url) {
    if (url.find("connect_timeout=") != std::string::npos)
        return url;
    return fmt::format("{}{}connect_timeout={}", url,
                       url.find('?') == std::string::npos ? '?' : '&', kConnectTimeoutSeconds);
}

// Fixes the parameter numbers that Decide binds by position: board, player, score, extra data,
// time, verified. The order is passed in as an SQL expression and may use $7.
std::string UpsertScoreSql(std::string_view order) {
    return fmt::format(kUpsertScoreSql, fmt::arg("board", "$1"), fmt::arg("player", "$2"),
                       fmt::arg("score", "$3"), fmt::arg("extra", "$4"), fmt::arg("at", "$5"),
                       fmt::arg("verified", "$6"), fmt::arg("order", order));
}

// Prepared statements belong to one connection, so Connect runs this for each connection it makes.
// Callers bind by position and read columns by index, so a change to a parameter list or a column
// list here needs the same change in the method that uses it.
void PrepareStatements(pqxx::connection& connection) {
    // A second player with the same id breaks the primary key, and the caller gets a StoreError.
    connection.prepare("add_player",
                       "INSERT INTO players (id, secret_hash, created_at) VALUES ($1, $2, $3)");
    connection.prepare("find_secret", "SELECT secret_hash FROM players WHERE id = $1");
    // Only a better score replaces the entry; the sequence keeps ties in the order reached.
    // A verified run takes the place its post took ($7); one posted before places, the next.
    connection.prepare("upsert_score",
                       UpsertScoreSql("COALESCE(NULLIF($7::BIGINT, 0), nextval('score_order'))"));
    // A group's orders are taken first, in the order posted, so that its rows can then be
    // written in key order: two groups locking the same rows in one order cannot deadlock.
    connection.prepare("take_orders",
                       "SELECT nextval('score_order') AS o FROM generate_series(1, $1) ORDER BY o");
    // The count is bound into both inner limits and the outer one. Each branch can therefore fill
    // the page alone, and the outer limit cuts their sum back to the page size.
    connection.prepare(
        "read_page_from",
        fmt::format(kPageFromLiteralSql, fmt::arg("board", "$1"), fmt::arg("score", "$2"),
                    fmt::arg("order", "$3"), fmt::arg("count", "$4")));
    // The comparison is >= because the horizon's own transaction may still have been running at
    // the last read. With > its rows would be lost once it committed.
    connection.prepare("rank_changes", fmt::format("{} AND changed_in >= $1", kRankColumnsSql));
    connection.prepare("find_entry", fmt::format(kFindVisibleEntrySql, fmt::arg("board", "$1"),
                                                 fmt::arg("player", "$2")));
    // The post wakes the verification workers that listen, whichever machine they are on.
    connection.prepare("add_submission",
                       fmt::format("WITH added AS (INSERT INTO submissions (board, player_id,"
                                   " score, extra_data, wave, hero, replay, state, posted_at,"
                                   " address, posted_order) VALUES ($1, $2, $3, $4, $5, $6, $7, 0,"
                                   " $8, $9, nextval('score_order')) RETURNING id)"
                                   " SELECT id, pg_notify('{}', '') FROM added",
                                   kPostChannel));
    // Finding, leasing and counting happen in one statement, so a claim is whole or absent without
    // an explicit transaction. A lease of 60000 ms taken at 1000 sets lease_until to 61000, and
    // the row can be claimed again from 61001 on if it is still pending. An address or player with
    // no turn yet counts as 0 and so goes before those already served.
    connection.prepare("claim_submission", fmt::format(kClaimSql, fmt::arg("now", kNowMs)));
    // Gives the attempt back, so a run handed back unfinished does not count as tried. The checks
    // on leased_by and state make a late release harmless: once another worker has the lease or a
    // verdict is in, no row matches.
    connection.prepare("release_submission",
                       "UPDATE submissions SET lease_until = 0, leased_by = '',"
                       " attempts = attempts - 1 WHERE id = $1 AND leased_by = $2 AND state = 0");
    // Later reports leave threads and started_at as the first one set them. The verified and
    // rejected figures are replaced, not added to, so a report has to carry the worker's totals so
    // far.
    connection.prepare(
        "report_worker",
        fmt::format("INSERT INTO verifiers (id, threads, started_at, seen_at, verified, rejected)"
                    " VALUES ($1, $2, {now}, {now}, $3, $4) ON CONFLICT (id) DO UPDATE SET"
                    " seen_at = EXCLUDED.seen_at, verified = EXCLUDED.verified,"
                    " rejected = EXCLUDED.rejected",
                    fmt::arg("now", kNowMs)));
    connection.prepare("forget_workers",
                       fmt::format("DELETE FROM verifiers WHERE seen_at < {} - $1", kNowMs));
    // A turn this old sorts before every newer one, as the missing row it becomes does.
    for (const char* table : {"address_turns", "player_turns"}) {
        // Yields the names forget_address_turns and forget_player_turns, which ReportWorker calls.
        // With the sequence at 1500000 and $1 at 1000000, rows served before turn 500000 are
        // deleted.
        connection.prepare(fmt::format("forget_{}", table),
                           fmt::format("DELETE FROM {} WHERE served <"
                                       " (SELECT last_value FROM verification_turn) - $1",
                                       table));
    }
    connection.prepare("remove_worker", "DELETE FROM verifiers WHERE id = $1");
    // The aggregates give exactly one row even when nothing is waiting, which exec_prepared1
    // requires; the oldest post time is then 0. Runs under a lease still have state 0 and count as
    // waiting.
    connection.prepare(
        "see_workers",
        fmt::format("SELECT (SELECT COUNT(*) FROM verifiers WHERE seen_at > {} - $1),"
                    " COUNT(*), COALESCE(MIN(posted_at), 0) FROM submissions WHERE state = 0",
                    kNowMs));
    // FindSubmission reads these columns by index, so a new one belongs at the end.
    connection.prepare("find_submission",
                       "SELECT id, board, player_id, score, extra_data, wave, hero, replay, state,"
                       " posted_at, address, reason, posted_order FROM submissions WHERE id = $1");
    // The row lock lasts until the transaction ends. Meanwhile another Decide, the update in Ban
    // and the delete in ErasePlayer wait for it.
    connection.prepare("lock_submission", "SELECT state FROM submissions WHERE id = $1 FOR UPDATE");
    // Pages by id rather than by offset, so runs decided between two pages do not shift the next
    // one.
    connection.prepare("pending_submissions",
                       "SELECT id, player_id, address FROM submissions WHERE state = 0 AND id > $1"
                       " ORDER BY id LIMIT $2");
    // The two counts are independent: a waiting run that matches both the player and the address
    // is in both.
    connection.prepare("count_pending",
                       "SELECT COUNT(*) FILTER (WHERE player_id = $1),"
                       " COUNT(*) FILTER (WHERE address = $2) FROM submissions WHERE state = 0");
    // Does not check the old state itself. Decide must have locked the row and found it pending
    // first, or a verdict could be overwritten.
    connection.prepare(
        "decide_submission",
        "UPDATE submissions SET state = $2, decided_at = $3, reason = $4 WHERE id = $1");
    // A verified run enters the board at the place its post took, so the entry's order names it.
    connection.prepare(
        "find_entry_submission",
        "SELECT s.id FROM scores JOIN submissions s ON s.posted_order ="
        " scores.achieved_order AND s.board = scores.board AND s.player_id = scores.player_id"
        " WHERE scores.board = $1 AND scores.player_id = $2 AND s.state = 1" FG_VISIBLE_ENTRY);
    // Clears the replay of a run decided before $1 unless the run holds one of the first
    // kKeptTopReplays visible places of its board. Run and entry are matched by order, which works
    // because posts and scores draw from the same score_order sequence. Hidden entries take up no
    // place in that count, and pending runs are left alone, as a verifier still needs their
    // replays.
    connection.prepare(
        "forget_replays",
        fmt::format("UPDATE submissions SET replay = NULL WHERE state <> 0 AND decided_at < $1"
                    " AND replay IS NOT NULL AND posted_order NOT IN (SELECT achieved_order FROM"
                    " scores WHERE scores.board = submissions.board" FG_VISIBLE_ENTRY
                    " ORDER BY score DESC, achieved_order LIMIT {})",
                    kKeptTopReplays));
    // The states are written as the numbers 0, 1 and 2 in these statements, while the methods cast
    // Submission::State to int. Renumbering that enum would change the meaning of the SQL and of
    // rows already stored.
    connection.prepare(
        "count_submissions",
        "SELECT COUNT(*) FILTER (WHERE state = 0), COUNT(*) FILTER (WHERE state = 1),"
        " COUNT(*) FILTER (WHERE state = 2), COALESCE(SUM(LENGTH(replay)), 0)"
        " FROM submissions");
    connection.prepare("add_event",
                       "INSERT INTO events (player_id, name, client_time, received_at, parameters,"
                       " environment) VALUES ($1, $2, $3, $4, $5, $6)");
    // Ordered by id and started after the last id seen, so ForEachEvent can go on from where a
    // page ended.
    connection.prepare(
        "read_events",
        "SELECT id, name, received_at, parameters, environment FROM events WHERE id > $1"
        " ORDER BY id LIMIT $2");
}

// Brings the schema up to date in one transaction, so a failing step undoes the earlier ones too.
// With 5 of the 8 versions applied it runs the entries at indexes 5, 6 and 7 and then records 8.
// New versions must go at the end of kMigrations: one that a database has already counted is not
// run there again, so editing or reordering it would make databases differ.
void Migrate(pqxx::connection& connection) {
    pqxx::work work(connection);
    // Taken before anything else and released when the transaction ends. Two processes creating
    // schema_version at once could otherwise collide despite IF NOT EXISTS.
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    work.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // Read after the lock, so a process that had to wait sees the version its predecessor
    // committed and does not repeat those steps.
    pqxx::result rows = work.exec("SELECT version FROM schema_version");
    std::size_t applied = rows.empty() ? 0 : rows[0][0].as<std::size_t>();
    // Stops an older program from working on tables it does not know, and from writing a lower
    // version back.
    if (applied > kMigrations.size())
        throw StoreError("postgresql: the database was made by a newer floeguard-server");
    for (std::size_t i = applied; i < kMigrations.size(); ++i)
        work.exec(kMigrations[i]);
    // Deleting and inserting leaves exactly one row, whether the table was new or already held a
    // version.
    work.exec("DELETE FROM schema_version");
    work.exec_params("INSERT INTO schema_version (version) VALUES ($1)",
                     static_cast<int>(kMigrations.size()));
    work.commit();
}

// score, extra_data, verified, entry_id, achieved_order from `at` on.
StoredEntry EntryFromRow(const std::string& playerId, const pqxx::row& row, int at = 0) {
    // The single-entry queries pass 0 for `at`. Page queries pass 1 because their column 0 is the
    // player id, so there the score is row[1] and the order row[5].
    StoredEntry entry;
    entry.playerId = playerId;
    entry.score = row[at].as<std::int32_t>();
    entry.extraData = row[at + 1].as<std::string>();
    entry.verified = row[at + 2].as<bool>();
    entry.entryId = row[at + 3].as<std::int64_t>();
    entry.order = row[at + 4].as<std::int64_t>();
    return entry;
}

// board, entry_id, score, achieved_order.
void VisitRanks(const pqxx::result& rows, const RecordStore::RowVisit& visit) {
    for (const pqxx::row& row : rows) {
        // The board name points into the result and lives only as long as it does, so a visitor
        // that keeps the name must copy it.
        visit(std::string_view(row[0].c_str(), row[0].size()),
              {row[1].as<std::int64_t>(), {row[2].as<std::int32_t>(), row[3].as<std::int64_t>()}});
    }
}

using SnapshotRead = pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>;

}  // namespace

// A connection borrowed from the pool for one call. A connection that broke is dropped and
// replaced on the next borrow, so a database restart costs only the requests in flight.
class PostgresStore::Lease {
  public:
    // Takes one slot out of the pool. A slot may hold a null pointer, meaning that it is not
    // connected yet or that its connection broke. Slots in idle_ and slots out on lease add up to
    // connections_ once the store is built.
    explicit Lease(PostgresStore& store) : store_(store) {
        std::unique_lock lock(store_.mutex_);
        // The predicate is checked again after each wakeup, since another borrower may have taken
        // the returned slot first.
        if (!store_.returned_.wait_for(lock, kLeaseTimeout, [&] { return !store_.idle_.empty(); }))
            throw StoreError(fmt::format("postgresql: no connection came free within {} ms",
                                         kLeaseTimeout.count()));
        // The slot returned last is taken first, so under light load the same connection keeps
        // being used.
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
    }
    // Puts the slot back even when it is empty. Dropping it would shrink the pool for good, and
    // after enough failures each borrower would time out.
    ~Lease() {
        // Done before taking the mutex, so closing a dead connection does not hold up other
        // borrowers.
        if (connection_ && !connection_->is_open())
            connection_.reset();
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
        store_.returned_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Connects if the slot is empty, runs the call and hands back its result. An exception unwinds
    // the call's transaction first, which rolls back uncommitted work. The result must not refer
    // to the connection or the transaction: the lease usually ends with the full expression.
    template <typename Call>
    auto Run(Call&& call) {
        try {
            // If Connect throws, the slot stays empty and the next borrower tries again.
            if (!connection_)
                connection_ = store_.Connect();
            return call(*connection_);
        } catch (const StoreError&) {
            // Already worded by the store, so it passes without a second "postgresql:" prefix.
            throw;
        } catch (const std::exception& error) {
            throw StoreError(fmt::format("postgresql: {}", error.what()));
        }
    }

  private:
    PostgresStore& store_;
    std::unique_ptr<pqxx::connection> connection_;
};

// A request for 0 connections gives 1, since an empty pool would make every Lease time out. The
// first connection is made at once, so a wrong url or a failed migration shows when the store is
// built and not at the first request.
PostgresStore::PostgresStore(const std::string& url, std::size_t connections)
    : url_(url), connections_(std::max<std::size_t>(connections, 1)) {
    try {
        auto first = Connect();
        Migrate(*first);
        idle_.push_back(std::move(first));
    } catch (const StoreError&) {
        throw;
    } catch (const std::exception& error) {
        throw StoreError(fmt::format("postgresql: {}", error.what()));
    }
    // The rest connect on first use.
    idle_.resize(connections_);
}

PostgresStore::~PostgresStore() {
    // The receiver refers to the listening connection and unregisters from it, so it has to go
    // first.
    receiver_.reset();
    listener_.reset();
}

// Gives a connection ready for the pool: bounded in its waits and with the statements registered.
// It touches no pool state, so Lease can call it without the mutex, and a slow connect does not
// block other borrowers.
std::unique_ptr<pqxx::connection> PostgresStore::Connect() {
    try {
        auto connection = std::make_unique<pqxx::connection>(WithConnectTimeout(url_));
        // Run outside a transaction so that the setting holds for the whole session; a SET inside
        // a transaction is undone if that transaction rolls back.
        pqxx::nontransaction(*connection)
            .exec(fmt::format("SET statement_timeout = {}", kStatementTimeoutMs));
        PrepareStatements(*connection);
        return connection;
    } catch (const std::exception& error) {
        throw StoreError(fmt::format("postgresql: cannot connect: {}", error.what()));
    }
}

// A single statement commits by itself, so methods like this one use nontransaction and save the
// round trips of BEGIN and COMMIT.
void PostgresStore::AddPlayer(const std::string& playerId, const std::string& secretHash,
                              std::int64_t now) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        work.exec_prepared("add_player", playerId, secretHash, now);
    });
}

// No value means that there is no such player. A database failure throws instead, so the two
// cannot be confused.
std::optional<std::string> PostgresStore::FindSecretHash(const std::string& playerId) {
    return Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<std::string> {
        pqxx::nontransaction work(connection);
        pqxx::result rows = work.exec_prepared("find_secret", playerId);
        if (rows.empty())
            return std::nullopt;
        return rows[0][0].as<std::string>();
    });
}

// Saves a group of posts together or not at all. Rows are written in key order, but results[i]
// still answers posts[i]. For posts to b/p2, a/p1 and a/p1 again, the writing order is 1, 2, 0. An
// empty group gives an empty result.
std::vector<SubmitResult> PostgresStore::SubmitScores(const std::vector<ScorePost>& posts) {
    std::vector<std::size_t> byKey(posts.size());
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    // Stable, so two posts by one player to one board stay in posting order. Posting 300 and then
    // 500 improves the entry twice; posting 500 and then 300 improves it once.
    std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(posts[a].board, posts[a].playerId) <
               std::tie(posts[b].board, posts[b].playerId);
    });
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        pqxx::result orders =
            work.exec_prepared("take_orders", static_cast<std::int64_t>(posts.size()));
        // The loops below index this result by post, so a short one must stop here.
        if (orders.size() != posts.size())
            throw StoreError("postgresql: the score order sequence gave too few values");
        std::vector<SubmitResult> results(posts.size());
        {
            // Every statement of the group goes out at once rather than one round trip each.
            pqxx::pipeline pipeline(work);
            // Makes the pipeline hold its queries back until all are queued: one upsert and one
            // find per post.
            pipeline.retain(static_cast<int>(2 * posts.size()));
            std::vector<pqxx::pipeline::query_id> upserts(posts.size()), finds(posts.size());
            for (std::size_t i : byKey) {
                const ScorePost& post = posts[i];
                // The order is picked by the post's index, not by its position in byKey, so ties
                // still follow posting order although rows are written by key. The pipeline takes
                // plain SQL without parameters, hence the quoting of each string. A better post
                // through here replaces a verified entry and leaves it unverified.
                upserts[i] = pipeline.insert(fmt::format(
                    kUpsertScoreSql, fmt::arg("board", work.quote(post.board)),
                    fmt::arg("player", work.quote(post.playerId)), fmt::arg("score", post.score),
                    fmt::arg("extra", work.quote(post.extraData)),
                    fmt::arg("order", orders[static_cast<pqxx::result::size_type>(i)][0].c_str()),
                    fmt::arg("at", post.postedAt), fmt::arg("verified", "FALSE")));
            }
            // Banned or not: a post that raced the ban is stored, and hidden like the rest.
            for (std::size_t i = 0; i < posts.size(); ++i) {
                // Queued after the upserts, so each find sees the state after the whole group. Two
                // posts to the same key both get back the better entry.
                finds[i] = pipeline.insert(
                    fmt::format(kFindEntrySql, fmt::arg("board", work.quote(posts[i].board)),
                                fmt::arg("player", work.quote(posts[i].playerId))));
            }
            for (std::size_t i : byKey)
                results[i].improved = pipeline.retrieve(upserts[i]).affected_rows() > 0;
            for (std::size_t i = 0; i < posts.size(); ++i) {
                pqxx::result rows = pipeline.retrieve(finds[i]);
                // An upsert either writes the row or keeps an existing one, so a row must be
                // found. Throwing here rolls back the whole group.
                if (rows.empty())
                    throw StoreError("postgresql: a saved score is missing");
                results[i].entry = EntryFromRow(posts[i].playerId, rows[0]);
            }
            // libpqxx lets one pipeline at a time occupy a transaction, so it is drained here and
            // destroyed at the end of the block, before the commit.
            pipeline.complete();
        }
        work.commit();
        return results;
    });
}

// The page includes `from` itself if that entry is still there, and otherwise starts at the next
// one. With entries (500, 20), (500, 25), (400, 7) and (400, 9), a page of 3 from (500, 20) takes
// two rows from the tie and then (400, 7). A negative count is an error in PostgreSQL and comes
// back as StoreError.
std::vector<StoredEntry> PostgresStore::ReadPageFrom(const std::string& board,
                                                     std::optional<RankKey> from,
                                                     std::int32_t count) {
    RankKey start = from.value_or(kBeforeEveryKey);
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        std::vector<StoredEntry> page;
        for (const pqxx::row& row : work.exec_prepared("read_page_from", board, start.score,
                                                       std::int64_t{start.order}, count))
            page.push_back(EntryFromRow(row[0].as<std::string>(), row, 1));
        return page;
    });
}

// Gives the same page as ReadPageFrom plus the player's own entry, which stays empty if there is
// none or the player is banned. The values are literals because a pipeline takes no parameters.
// The two statements read separately, so a score saved between them may appear in one and not the
// other.
PageWithEntry PostgresStore::ReadPageAndEntry(const std::string& board, std::optional<RankKey> from,
                                              std::int32_t count, const std::string& playerId) {
    RankKey start = from.value_or(kBeforeEveryKey);
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        PageWithEntry page;
        // Both statements go out at once: a signed read waits for one round trip.
        pqxx::pipeline pipeline(work);
        auto own =
            pipeline.insert(fmt::format(kFindVisibleEntrySql, fmt::arg("board", work.quote(board)),
                                        fmt::arg("player", work.quote(playerId))));
        auto rows = pipeline.insert(
            fmt::format(kPageFromLiteralSql, fmt::arg("board", work.quote(board)),
                        fmt::arg("score", start.score),
                        fmt::arg("order", std::int64_t{start.order}), fmt::arg("count", count)));
        pqxx::result found = pipeline.retrieve(own);
        if (!found.empty())
            page.own = EntryFromRow(playerId, found[0]);
        for (const pqxx::row& row : pipeline.retrieve(rows))
            page.rows.push_back(EntryFromRow(row[0].as<std::string>(), row, 1));
        pipeline.complete();
        return page;
    });
}

// Passes the visible entries to `visit` and returns the horizon to start RankChangesSince from.
// The connection stays borrowed meanwhile, so a visitor that calls the store needs a second one
// from the pool.
std::int64_t PostgresStore::LoadRanks(const RowVisit& visit) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        // Repeatable read gives the horizon and the rows one snapshot, so the number returned fits
        // exactly what was visited.
        SnapshotRead work(connection);
        auto horizon = work.exec1(kHorizonSql)[0].as<std::int64_t>();
        // Through a cursor: ten million rows at once would sit in the client's memory twice.
        work.exec(fmt::format("DECLARE ranks_load NO SCROLL CURSOR FOR {}", kRankColumnsSql));
        // A short fetch ends the loop. 120000 rows come as 50000, 50000 and 20000; exactly 100000
        // rows need a third fetch that comes back empty.
        for (;;) {
            pqxx::result rows =
                work.exec(fmt::format("FETCH FORWARD {} FROM ranks_load", kRanksPerFetch));
            VisitRanks(rows, visit);
            if (rows.size() < static_cast<std::size_t>(kRanksPerFetch))
                break;
        }
        work.commit();
        return horizon;
    });
}

// Visits entries changed since `horizon` and returns the next horizon. If transaction 100 is still
// open when 101 has committed, the horizon is 100: the rows of 101 are visited now and again next
// time, when those of 100 may have joined them. The visitor must therefore accept the same entry
// twice. Deleted and hidden entries do not show up here; RosterVersion covers those.
std::int64_t PostgresStore::RankChangesSince(std::int64_t horizon, const RowVisit& visit) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        SnapshotRead work(connection);
        auto next = work.exec1(kHorizonSql)[0].as<std::int64_t>();
        VisitRanks(work.exec_prepared("rank_changes", horizon), visit);
        work.commit();
        return next;
    });
}

// No value means no entry or a banned player; the caller cannot tell which.
std::optional<StoredEntry> PostgresStore::FindEntry(const std::string& board,
                                                    const std::string& playerId) {
    return Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<StoredEntry> {
        pqxx::nontransaction work(connection);
        pqxx::result rows = work.exec_prepared("find_entry", board, playerId);
        if (rows.empty())
            return std::nullopt;
        return EntryFromRow(playerId, rows[0]);
    });
}

// The events are stored together or not at all, and share one receiving time and environment.
void PostgresStore::AddEvents(const std::string& playerId, const std::string& environment,
                              std::int64_t receivedAt,
                              const std::vector<wire::AnalyticsEventDTO>& events) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        for (const wire::AnalyticsEventDTO& event : events) {
            work.exec_prepared("add_event", playerId, event.name, event.time, receivedAt,
                               ParametersJson(event), environment);
        }
        work.commit();
    });
}

// Walks the events in id order, a page at a time, holding its connection until the end. A visitor
// that calls the store needs another connection, and with a pool of one that call fails after
// kLeaseTimeout.
void PostgresStore::ForEachEvent(const std::function<void(const StoredEvent&)>& visit) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        std::int64_t after = 0;
        for (;;) {
            // A new one for each page, so a long walk holds no transaction open and the statement
            // timeout applies to one page at a time.
            pqxx::nontransaction work(connection);
            pqxx::result rows = work.exec_prepared("read_events", after, kEventsPerRead);
            for (const pqxx::row& row : rows) {
                after = row[0].as<std::int64_t>();
                visit({row[1].as<std::string>(), row[2].as<std::int64_t>(),
                       row[3].as<std::string>(), row[4].as<std::string>()});
            }
            if (rows.size() < static_cast<std::size_t>(kEventsPerRead))
                return;
        }
    });
}

// Throws StoreError unless the database answers. It borrows like any other call, so it also fails
// when no connection comes free in time.
void PostgresStore::Ping() {
    Lease(*this).Run(
        [](pqxx::connection& connection) { pqxx::nontransaction(connection).exec("SELECT 1"); });
}

// Stores the run as pending and returns its id. The insert and the notification are one statement,
// and PostgreSQL delivers a notification at commit, so a worker it wakes can already see the row.
// The run's place among equal scores is drawn here too, before any verdict.
std::int64_t PostgresStore::AddSubmission(const Submission& submission) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        // Carries the length along, so zero bytes inside the replay survive.
        pqxx::binarystring replay(submission.replay.data(), submission.replay.size());
        return work
            .exec_prepared1("add_submission", submission.board, submission.playerId,
                            submission.score, submission.extraData, submission.wave,
                            submission.hero, replay, submission.postedAt, submission.address)[0]
            .as<std::int64_t>();
    });
}

std::optional<Submission> PostgresStore::FindSubmission(std::int64_t id) {
    return Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<Submission> {
        pqxx::nontransaction work(connection);
        pqxx::result rows = work.exec_prepared("find_submission", id);
        if (rows.empty())
            return std::nullopt;
        const pqxx::row& row = rows[0];
        Submission found;
        found.id = row[0].as<std::int64_t>();
        found.board = row[1].as<std::string>();
        found.playerId = row[2].as<std::string>();
        found.score = row[3].as<std::int32_t>();
        found.extraData = row[4].as<std::string>();
        found.wave = row[5].as<std::int32_t>();
        found.hero = row[6].as<std::string>();
        // The replay is NULL once ForgetReplays has cleared it; the submission then comes back
        // with empty replay data.
        if (!row[7].is_null()) {
            pqxx::binarystring replay(row[7]);
            found.replay.assign(replay.data(), replay.data() + replay.size());
        }
        found.state = static_cast<Submission::State>(row[8].as<int>());
        found.postedAt = row[9].as<std::int64_t>();
        found.address = row[10].as<std::string>();
        found.reason = row[11].as<std::string>();
        found.postedOrder = row[12].as<std::int64_t>();
        return found;
    });
}

// Pass 0 first and then the last id received; fewer rows than `limit` means the end. Runs that a
// worker has leased are included, since they are still pending.
std::vector<PendingSubmission> PostgresStore::PendingSubmissions(std::int64_t afterId,
                                                                 std::size_t limit) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        std::vector<PendingSubmission> pending;
        for (const pqxx::row& row :
             work.exec_prepared("pending_submissions", afterId, static_cast<std::int64_t>(limit)))
            pending.push_back(
                {row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>()});
        return pending;
    });
}

PendingCounts PostgresStore::CountPending(const std::string& playerId, const std::string& address) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        pqxx::row row = work.exec_prepared1("count_pending", playerId, address);
        return PendingCounts{row[0].as<std::int64_t>(), row[1].as<std::int64_t>()};
    });
}

// Records a verdict and, for a verified run, enters its score in the same transaction. An unknown
// or already decided submission is left as it is, without an error.
void PostgresStore::Decide(std::int64_t id, const SubmissionVerdict& verdict, std::int64_t now) {
    const bool verified = verdict.verified;
    // Uses its own lease, which is returned before the next is taken, so this works with a single
    // connection. Reading before the lock is sound because no statement here updates the board,
    // player, score, extra data or order of a submission.
    auto submission = FindSubmission(id);
    if (!submission)
        return;
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        // Locked, so two servers deciding the same submission enter it once.
        pqxx::result state = work.exec_prepared("lock_submission", id);
        // Empty if the player was erased since the first read; not pending if another server or a
        // ban decided first. Returning drops the transaction with nothing written.
        if (state.empty() || state[0][0].as<int>() != static_cast<int>(Submission::State::Pending))
            return;
        if (verified) {
            // The order comes from the post while the time is that of the verdict. A run posted at
            // 40 thus ranks before an equal score that took 41, even if it is verified later. If
            // the player already has an equal or better score the entry stays, and the run is
            // still marked verified below.
            work.exec_prepared("upsert_score", submission->board, submission->playerId,
                               submission->score, submission->extraData, now, true,
                               submission->postedOrder);
        }
        work.exec_prepared(
            "decide_submission", id,
            static_cast<int>(verified ? Submission::State::Verified : Submission::State::Rejected),
            now, verdict.reason);
        work.commit();
    });
}

// Finds the verified run behind a visible entry. There is none when the entry came from
// SubmitScores, because then no submission carries its order.
std::optional<Submission> PostgresStore::FindEntrySubmission(const std::string& board,
                                                             const std::string& playerId) {
    std::optional<std::int64_t> id =
        Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<std::int64_t> {
            pqxx::nontransaction work(connection);
            pqxx::result rows = work.exec_prepared("find_entry_submission", board, playerId);
            if (rows.empty())
                return std::nullopt;
            return rows[0][0].as<std::int64_t>();
        });
    // The first lease has ended by now, so FindSubmission can borrow even from a pool of one.
    return id ? FindSubmission(*id) : std::nullopt;
}

// Empties the replay column and keeps the submission rows, so the counts by state do not change.
// Returns how many replays were cleared.
std::int64_t PostgresStore::ForgetReplays(std::int64_t before) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        return static_cast<std::int64_t>(
            work.exec_prepared("forget_replays", before).affected_rows());
    });
}

// The attempts returned include this claim, so a first try gives 1. No value means that nothing
// can be claimed now, though pending runs may exist under other workers' leases. The lease must
// outlast the verification, or another worker may claim the same run.
std::optional<ClaimedSubmission> PostgresStore::Claim(const std::string& worker,
                                                      std::chrono::milliseconds lease) {
    return Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<ClaimedSubmission> {
        pqxx::nontransaction work(connection);
        pqxx::result rows = work.exec_prepared("claim_submission", worker,
                                               static_cast<std::int64_t>(lease.count()));
        if (rows.empty())
            return std::nullopt;
        return ClaimedSubmission{rows[0][0].as<std::int64_t>(), rows[0][1].as<int>()};
    });
}

// Says nothing when the worker no longer holds the run; the statement then matches no row.
void PostgresStore::Release(std::int64_t id, const std::string& worker) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction(connection).exec_prepared("release_submission", id, worker);
    });
}

// Notes that a submission was posted; LISTENs while it lives.
class PostgresStore::PostReceiver final : public pqxx::notification_receiver {
  public:
    // The base class subscribes to the channel on this connection, so both the connection and
    // `posted` must outlive the receiver.
    PostReceiver(pqxx::connection_base& connection, bool& posted)
        : notification_receiver(connection, kPostChannel), posted_(posted) {}
    // Called by libpqxx from within get_notifs or await_notification, on the thread that is in
    // AwaitPost and holds listenMutex_, so the flag needs no lock of its own.
    void operator()(const std::string&, int) override { posted_ = true; }

  private:
    bool& posted_;
};

// Waits up to `timeout` for a post and returns whether one was announced. The mutex is held
// throughout, so callers wait one after another. True promises no work, since another worker may
// claim the run first. Posts from before the first call are not announced, as nothing listened
// yet, so a caller must also look for pending runs itself.
bool PostgresStore::AwaitPost(std::chrono::milliseconds timeout) {
    std::lock_guard lock(listenMutex_);
    try {
        if (!listener_) {
            listener_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url_));
            receiver_ = std::make_unique<PostReceiver>(*listener_, posted_);
        }
        // Cleared before the notifications that arrived between calls are read. Clearing it
        // afterwards would forget those posts, and the caller would wait although there is work.
        posted_ = false;
        listener_->get_notifs();
        if (!posted_) {
            // await_notification takes seconds and microseconds separately: 2500 ms becomes 2 and
            // 500000.
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
            listener_->await_notification(micros / 1000000, micros % 1000000);
        }
        return posted_;
    } catch (const std::exception& error) {
        // A broken connection is made again on the next call.
        receiver_.reset();
        listener_.reset();
        throw StoreError(fmt::format("postgresql: cannot listen for posts: {}", error.what()));
    }
}

// Refreshes the worker's row and uses the regular call to clear out old workers and turns, so no
// separate cleanup job is needed. The four statements commit one by one; if a later one fails, the
// report itself stays.
void PostgresStore::ReportWorker(const WorkerReport& report) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        work.exec_prepared("report_worker", report.worker, report.threads, report.verified,
                           report.rejected);
        work.exec_prepared("forget_workers", kForgetWorkerMs);
        work.exec_prepared("forget_address_turns", kKeptTurns);
        work.exec_prepared("forget_player_turns", kKeptTurns);
    });
}

// For a worker that leaves in good order. Without it the row would remain until forget_workers
// finds it an hour old.
void PostgresStore::RemoveWorker(const std::string& worker) {
    Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction(connection).exec_prepared("remove_worker", worker);
    });
}

// Counts the workers that reported within `window`, by the database's clock: with 30000 ms, one
// seen 29 seconds ago counts and one seen 31 seconds ago does not. The other two values are the
// number of waiting runs and the oldest post time.
WorkersSeen PostgresStore::SeeWorkers(std::chrono::milliseconds window) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        pqxx::row row =
            work.exec_prepared1("see_workers", static_cast<std::int64_t>(window.count()));
        return WorkersSeen{row[0].as<std::int64_t>(), row[1].as<std::int64_t>(),
                           row[2].as<std::int64_t>()};
    });
}

SubmissionCounts PostgresStore::CountSubmissions() {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        pqxx::row row = work.exec_prepared1("count_submissions");
        // Filled by position: pending, verified, rejected, and the bytes of the replays still
        // kept.
        return SubmissionCounts{row[0].as<std::int64_t>(), row[1].as<std::int64_t>(),
                                row[2].as<std::int64_t>(), row[3].as<std::int64_t>()};
    });
}

// Grows by one with each ban, unban or erasure that commits, so a caller compares it with the
// value it last saw. An empty table reads as 0.
std::int64_t PostgresStore::RosterVersion() {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        return work.exec1("SELECT COALESCE(MAX(version), 0) FROM roster_version")[0]
            .as<std::int64_t>();
    });
}

// A ban and its new version commit together. A caller that reads RosterVersion first and this list
// second may learn of a ban early but cannot miss one.
std::vector<std::string> PostgresStore::BannedPlayers() {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::nontransaction work(connection);
        std::vector<std::string> banned;
        for (const pqxx::row& row : work.exec("SELECT player_id FROM bans"))
            banned.push_back(row[0].as<std::string>());
        return banned;
    });
}

namespace {

// The statement must take the player id as its only parameter, $1.
std::int64_t Changed(pqxx::transaction_base& work, const char* sql, const std::string& playerId) {
    return static_cast<std::int64_t>(work.exec_params(sql, playerId).affected_rows());
}

std::int64_t Count(pqxx::transaction_base& work, const char* sql, const std::string& playerId) {
    // exec_params1 throws unless there is exactly one row, which a plain COUNT(*) gives.
    return work.exec_params1(sql, playerId)[0].as<std::int64_t>();
}

// The updated row stays locked until commit, so commands that change the roster queue here. They
// run it as their last statement, which keeps that wait short.
constexpr const char* kBumpRosterVersionSql = "UPDATE roster_version SET version = version + 1";

// Locks the player's row against another operator's command on them; false without one.
bool LockPlayer(pqxx::transaction_base& work, const std::string& playerId) {
    // The lock lasts as long as the caller's transaction, so `work` must be a real one; under
    // nontransaction it would be gone after this statement.
    return !work.exec_params("SELECT 1 FROM players WHERE id = $1 FOR UPDATE", playerId).empty();
}

}  // namespace

std::vector<TableRows> PostgresStore::ErasePlayer(const std::string& playerId) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        // The result is ignored on purpose of the flow: rows left in other tables are deleted even
        // if the players row is gone. The braced list below is evaluated left to right, so the
        // deletes run in the order written.
        LockPlayer(work, playerId);
        // Submissions first: a verdict being written holds its submission's lock, so its
        // entry is committed, and seen by the deletes below, before these rows can go.
        std::vector<TableRows> erased = {
            {"submissions",
             Changed(work, "DELETE FROM submissions WHERE player_id = $1", playerId)},
            {"scores", Changed(work, "DELETE FROM scores WHERE player_id = $1", playerId)},
            {"events", Changed(work, "DELETE FROM events WHERE player_id = $1", playerId)},
            {"bans", Changed(work, "DELETE FROM bans WHERE player_id = $1", playerId)},
            {"player_turns",
             Changed(work, "DELETE FROM player_turns WHERE player_id = $1", playerId)},
            {"players", Changed(work, "DELETE FROM players WHERE id = $1", playerId)},
        };
        work.exec(kBumpRosterVersionSql);
        work.commit();
        return erased;
    });
}

// Hides the player's entries and rejects their waiting runs in one transaction. An unknown player
// gives known = false; one already banned gives changed = false, zero counts and the first ban's
// time unchanged. Both early returns drop the transaction with nothing written.
BanOutcome PostgresStore::Ban(const std::string& playerId, std::int64_t now) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        BanOutcome outcome;
        outcome.known = LockPlayer(work, playerId);
        if (!outcome.known)
            return outcome;
        outcome.changed = work.exec_params(
                                  "INSERT INTO bans (player_id, banned_at) VALUES ($1, $2)"
                                  " ON CONFLICT (player_id) DO NOTHING",
                                  playerId, now)
                              .affected_rows() > 0;
        if (!outcome.changed)
            return outcome;
        // Runs under a verifier's lease are rejected too, and Decide later finds them no longer
        // pending and writes nothing. If Decide holds the row first, this update waits, sees the
        // new state and passes over the run, whose entry is then in the count below.
        outcome.pendingRejected = static_cast<std::int64_t>(
            work.exec_params("UPDATE submissions SET state = $2, decided_at = $3, reason = $4"
                             " WHERE player_id = $1 AND state = 0",
                             playerId, static_cast<int>(Submission::State::Rejected), now,
                             std::string(kBannedReason))
                .affected_rows());
        outcome.entriesHidden =
            Count(work, "SELECT COUNT(*) FROM scores WHERE player_id = $1", playerId);
        work.exec(kBumpRosterVersionSql);
        work.commit();
        return outcome;
    });
}

// Entries show again once the ban row is gone, since reads filter on that table. Runs rejected by
// the ban stay rejected.
BanOutcome PostgresStore::Unban(const std::string& playerId) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        BanOutcome outcome;
        outcome.known = LockPlayer(work, playerId);
        outcome.changed = Changed(work, "DELETE FROM bans WHERE player_id = $1", playerId) > 0;
        if (!outcome.changed)
            return outcome;
        // Here this is the number of entries that become visible again.
        outcome.entriesHidden =
            Count(work, "SELECT COUNT(*) FROM scores WHERE player_id = $1", playerId);
        work.exec(kBumpRosterVersionSql);
        work.commit();
        return outcome;
    });
}

// Reads without the ban filter, in one snapshot, so the entries, runs and event count belong to
// the same moment.
std::optional<PlayerReport> PostgresStore::DescribePlayer(const std::string& playerId) {
    return Lease(*this).Run([&](pqxx::connection& connection) -> std::optional<PlayerReport> {
        SnapshotRead work(connection);
        pqxx::result player = work.exec_params(
            "SELECT created_at, (SELECT banned_at FROM bans WHERE player_id = $1)"
            " FROM players WHERE id = $1",
            playerId);
        if (player.empty())
            return std::nullopt;
        PlayerReport report;
        report.createdAt = player[0][0].as<std::int64_t>();
        if (!player[0][1].is_null())
            report.bannedAt = player[0][1].as<std::int64_t>();
        for (const pqxx::row& row :
             work.exec_params("SELECT board, score, verified, achieved_at, extra_data FROM scores"
                              " WHERE player_id = $1 ORDER BY board",
                              playerId)) {
            report.entries.push_back({row[0].as<std::string>(), row[1].as<std::int32_t>(),
                                      row[2].as<bool>(), row[3].as<std::int64_t>(),
                                      row[4].as<std::string>()});
        }
        // The replay's size is measured in the database, so no replay data is transferred. A
        // cleared replay counts as 0 bytes.
        for (const pqxx::row& row : work.exec_params(
                 "SELECT id, board, score, wave, hero, state, posted_at, decided_at,"
                 " COALESCE(LENGTH(replay), 0), reason FROM submissions WHERE player_id = $1"
                 " ORDER BY id",
                 playerId)) {
            PlayerReport::Run& run = report.runs.emplace_back();
            run.id = row[0].as<std::int64_t>();
            run.board = row[1].as<std::string>();
            run.score = row[2].as<std::int32_t>();
            run.wave = row[3].as<std::int32_t>();
            run.hero = row[4].as<std::string>();
            run.state = row[5].as<int>();
            run.postedAt = row[6].as<std::int64_t>();
            // NULL while the run waits for a verdict.
            if (!row[7].is_null())
                run.decidedAt = row[7].as<std::int64_t>();
            run.replayBytes = row[8].as<std::int64_t>();
            run.reason = row[9].as<std::string>();
        }
        report.events = Count(work, "SELECT COUNT(*) FROM events WHERE player_id = $1", playerId);
        work.commit();
        return report;
    });
}

// An event received exactly at `before` is kept. The delete is one statement under the statement
// timeout: if it takes too long it fails as a whole and removes nothing. No board entry changes,
// so the roster version stays as it is.
std::int64_t PostgresStore::ExpireEvents(std::int64_t before) {
    return Lease(*this).Run([&](pqxx::connection& connection) {
        pqxx::work work(connection);
        auto expired = static_cast<std::int64_t>(
            work.exec_params("DELETE FROM events WHERE received_at < $1", before).affected_rows());
        work.commit();
        return expired;
    });
}

}  // namespace fg::server
