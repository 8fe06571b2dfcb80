/*
 * Keeps players, leaderboard scores, runs awaiting a verdict, analytics events and bans in one
 * SQLite file that other processes may share. The constructor opens the connection and brings the
 * schema up to date before any other call can use it. SQLite's own locking is off for this
 * connection, so public calls take mutex_, while the helpers named Locked, and Change, CountRows
 * and BumpRosterVersion, expect it to be held. Plain posts reach the board through SubmitScores;
 * runs wait as submissions until Decide puts the verified ones there. Two counters in scores steer
 * readers: achieved_order breaks ties in rank, changed_order tells what was written since the last
 * look. SQLite failures surface as StoreError.
 */
#include "server/SqliteStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>

namespace fg::server {
namespace {

// Schema versions, applied in order; PRAGMA user_version records how many ran.
constexpr std::array kMigrations = {
    "CREATE TABLE players (id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL,"
    "  created_at INTEGER NOT NULL);"
    "CREATE TABLE scores (board TEXT NOT NULL, player_id TEXT NOT NULL, score INTEGER NOT NULL,"
    "  extra_data TEXT NOT NULL, achieved_order INTEGER NOT NULL, achieved_at INTEGER NOT NULL,"
    "  PRIMARY KEY (board, player_id));"
    "CREATE INDEX scores_by_rank ON scores (board, score DESC, achieved_order);"
    "CREATE INDEX scores_by_order ON scores (achieved_order);"
    "CREATE TABLE events (id INTEGER PRIMARY KEY, player_id TEXT NOT NULL, name TEXT NOT NULL,"
    "  client_time INTEGER NOT NULL, received_at INTEGER NOT NULL, parameters TEXT NOT NULL);",
    "ALTER TABLE events ADD COLUMN environment TEXT NOT NULL DEFAULT 'production';",
    // Entries from before verification were never verified.
    "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE submissions (id INTEGER PRIMARY KEY, board TEXT NOT NULL,"
    "  player_id TEXT NOT NULL, score INTEGER NOT NULL, extra_data TEXT NOT NULL,"
    "  wave INTEGER NOT NULL, hero TEXT NOT NULL, replay BLOB, state INTEGER NOT NULL,"
    "  posted_at INTEGER NOT NULL, decided_at INTEGER);"
    "CREATE INDEX submissions_by_state ON submissions (state, id);",
    // A stable id per entry for the rank index (a rowid may change on VACUUM).
    "ALTER TABLE scores ADD COLUMN entry_id INTEGER;"
    "UPDATE scores SET entry_id = rowid;"
    "CREATE UNIQUE INDEX scores_by_entry ON scores (entry_id);",
    // The client's address shares the verifiers out; a rejection keeps its reason.
    "ALTER TABLE submissions ADD COLUMN address TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE submissions ADD COLUMN reason TEXT NOT NULL DEFAULT '';"
    // A verified run ranks among equal scores by when it was posted, not when it was verified.
    "ALTER TABLE submissions ADD COLUMN posted_order INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX submissions_by_order ON submissions (posted_order);"
    // A verified entry may take an earlier place than the last: the rank index follows the
    // writes by a counter of its own.
    "ALTER TABLE scores ADD COLUMN changed_order INTEGER NOT NULL DEFAULT 0;"
    "UPDATE scores SET changed_order = achieved_order;"
    "CREATE INDEX scores_by_change ON scores (changed_order);",
    // Operators ban and erase players and expire old events; the roster version tells serving
    // processes that entries went or came back.
    "CREATE TABLE bans (player_id TEXT PRIMARY KEY, banned_at INTEGER NOT NULL);"
    "CREATE TABLE roster_version (version INTEGER NOT NULL);"
    "INSERT INTO roster_version (version) VALUES (0);"
    "CREATE INDEX scores_by_player ON scores (player_id);"
    "CREATE INDEX submissions_by_player ON submissions (player_id);"
    "CREATE INDEX events_by_player ON events (player_id);"
    "CREATE INDEX events_by_age ON events (received_at);",
};

// A banned player's entries stay in the table but no read shows them.
#define FG_VISIBLE_ENTRY \
    " AND NOT EXISTS (SELECT 1 FROM bans WHERE bans.player_id = scores.player_id)"

// The read in FindEntryLocked takes columns by position, so this list and the one below must keep
// the same order. This one also finds a banned player's entry, which SubmitScores needs to read
// back what it has just stored.
constexpr const char* kFindEntrySql =
    "SELECT score, extra_data, verified, entry_id, achieved_order FROM scores"
    " WHERE board = ?1 AND player_id = ?2";
// FG_VISIBLE_ENTRY names scores.player_id, so a query that appends it must read the table as
// scores, without an alias, and must already have a WHERE clause for its AND to extend.
constexpr const char* kFindVisibleEntrySql =
    "SELECT score, extra_data, verified, entry_id, achieved_order FROM scores"
    " WHERE board = ?1 AND player_id = ?2" FG_VISIBLE_ENTRY;
// ReadPageFrom reads these by position, 0 to 5. A new column goes at the end, or the indexes there
// must move with it.
constexpr const char* kEntryColumns =
    "player_id, score, extra_data, verified, entry_id, achieved_order";

// The next place in the order in which scores were reached: after every entry and every
// submission, which takes its place when posted. SQLite holds the write lock here, so MAX + 1
// cannot race.
#define FG_NEXT_SCORE_ORDER                                              \
    "(SELECT MAX((SELECT COALESCE(MAX(achieved_order), 0) FROM scores)," \
    " (SELECT COALESCE(MAX(posted_order), 0) FROM submissions)) + 1)"

// Only a better score replaces the entry; achieved_order is global so that ties keep the order
// in which they were reached: a verified run's is the one its post took (?7), others the next.
constexpr const char* kUpsertScoreSql =
    "INSERT INTO scores (board, player_id, score, extra_data, achieved_order, achieved_at,"
    "  verified, entry_id, changed_order)"
    " VALUES (?1, ?2, ?3, ?4, COALESCE(NULLIF(?7, 0), " FG_NEXT_SCORE_ORDER
    "), ?5, ?6,"
    "  (SELECT COALESCE(MAX(entry_id), 0) + 1 FROM scores),"
    "  (SELECT COALESCE(MAX(changed_order), 0) + 1 FROM scores))"
    " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score,"
    "  extra_data = excluded.extra_data, achieved_order = excluded.achieved_order,"
    "  achieved_at = excluded.achieved_at, verified = excluded.verified,"
    "  changed_order = excluded.changed_order"
    "  WHERE excluded.score > scores.score";

// FindSubmissionLocked reads these by position, 0 for id to 12 for posted_order, so a change of
// order here needs the same change there.
constexpr const char* kSubmissionColumns =
    "id, board, player_id, score, extra_data, wave, hero, replay, state, posted_at, address,"
    " reason, posted_order";

// The length is passed explicitly, so text with a zero byte inside is stored whole.
// SQLITE_TRANSIENT makes SQLite take its own copy, which lets callers bind a temporary such as the
// result of ParametersJson. An empty string is bound as '' and not as NULL, so it satisfies the
// NOT NULL columns.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// A NULL column gives an empty string, so a caller that must tell the two apart checks
// sqlite3_column_type first, as DescribePlayer does for its times. The text is fetched before its
// length because fetching may convert the value, and the length must be that of the converted
// text.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

// The order of the steps matters: the lock timeout comes before the first statement that may need
// the file's lock, and the journal settings come before the migration's transaction, since SQLite
// does not switch to WAL inside one. Any failure throws, so a store that was constructed has the
// current schema.
SqliteStore::SqliteStore(const std::string& path) {
    // SQLite usually hands back a handle even when opening fails. It goes into db_ before the
    // result is checked, so that it gets closed and Fail can read the error text from it.
    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's locking within the connection; two threads must therefore never
    // use db_ at once, which is what mutex_ ensures. CREATE makes a missing file, which Migrate
    // then fills from version 0.
    int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK)
        Fail(fmt::format("cannot open {}", path));
    // Several server processes may share the file; a writer waits for the lock instead of failing.
    sqlite3_busy_timeout(db_.get(), 5000);
    Run("PRAGMA journal_mode = WAL");
    // FULL: a post is acknowledged only once its commit is on the disk, so no crash of the
    // process or the machine loses an acknowledged score (NORMAL may lose the last commits on a
    // power cut).
    Run("PRAGMA synchronous = FULL");
    Migrate();
}

// The text comes from the connection's most recent error, so this must be called before another
// SQLite call replaces it. The "?" stands in when there is no connection to ask, as when opening
// could not even allocate one.
void SqliteStore::Fail(std::string_view what) {
    throw StoreError(fmt::format("sqlite: {}: {}", what, db_ ? sqlite3_errmsg(db_.get()) : "?"));
}

void SqliteStore::Run(const char* sql) {
    SqliteError error;
    if (!Execute(db_.get(), sql, error))
        throw StoreError(fmt::format("sqlite: {}", error.message));
}

// The error is dropped on purpose. After some failures, a full disk for one, SQLite has already
// rolled back by itself and ROLLBACK then reports that no transaction is active; throwing here
// would also hide the error that led to the rollback.
void SqliteStore::RollBack() {
    SqliteError ignored;
    Execute(db_.get(), "ROLLBACK", ignored);
}

// Runs the migrations the file has not had yet. A file at version 2 has had the first two, so
// entries 2 to 5 of kMigrations run and the version becomes 6; a new file starts at 0 and gets all
// six. Steps that have run on some database must not be edited or reordered, since only their
// number is recorded: a change goes in as a new entry at the end.
void SqliteStore::Migrate() {
    // The version is read inside the transaction, so when several processes start on the same
    // file, each decides from a state that the others cannot change before it commits.
    InTransaction([&] {
        SqliteStatement version;
        sqlite3_stmt* statement = Statement(version, "PRAGMA user_version");
        if (sqlite3_step(statement) != SQLITE_ROW)
            Fail("reading the schema version");
        auto applied = static_cast<std::size_t>(sqlite3_column_int(statement, 0));
        // Ends the read of the version before the migrations alter the schema on the same
        // connection.
        sqlite3_reset(statement);
        // A higher version means tables this code does not know, so it refuses the file before
        // writing anything to it.
        if (applied > kMigrations.size())
            throw StoreError("sqlite: the database was made by a newer floeguard-server");
        for (std::size_t i = applied; i < kMigrations.size(); ++i)
            Run(kMigrations[i]);
        Run(fmt::format("PRAGMA user_version = {}", kMigrations.size()).c_str());
    });
}

// Prepares on first use and returns the same statement from then on. The SQL is looked at only
// while the slot is empty, so a slot must belong to one query for good; a different text passed
// later would be ignored. The slot owns the statement and the returned pointer is borrowed. With a
// member as slot the statement lasts between calls; with a local one it ends with the function.
sqlite3_stmt* SqliteStore::Statement(SqliteStatement& slot, const char* sql) {
    if (!slot) {
        SqliteError error;
        slot = Prepare(db_.get(), sql, error);
        if (!slot)
            throw StoreError(fmt::format("sqlite: {}", error.message));
    }
    return slot.get();
}

// A plain INSERT: an id that already exists breaks the primary key and throws, leaving the first
// player's secret hash untouched.
void SqliteStore::AddPlayer(const std::string& playerId, const std::string& secretHash,
                            std::int64_t now) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = Statement(
        insertPlayer_, "INSERT INTO players (id, secret_hash, created_at) VALUES (?1, ?2, ?3)");
    StatementScope scope(statement);
    BindText(statement, 1, playerId);
    BindText(statement, 2, secretHash);
    sqlite3_bind_int64(statement, 3, now);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("adding a player");
}

// An unknown player is nullopt, while a failed read throws, so a caller cannot mistake a database
// error for a missing account.
std::optional<std::string> SqliteStore::FindSecretHash(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement =
        Statement(findSecret_, "SELECT secret_hash FROM players WHERE id = ?1");
    StatementScope scope(statement);
    BindText(statement, 1, playerId);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return ColumnText(statement, 0);
    if (rc != SQLITE_DONE)
        Fail("reading a player");
    return std::nullopt;
}

// Writes the score if the player has no entry on the board or a lower one there, and returns
// whether it did. With 500 stored, a post of 700 replaces it and gives true; 500 or 400 changes
// nothing, order and verified flag included, and gives false. An order of 0 asks for the next free
// place, any other value is used as the entry's place. The entry_id of an existing row is kept, so
// the rank index can follow the entry through its scores. The caller holds mutex_.
bool SqliteStore::UpsertScoreLocked(const std::string& board, const std::string& playerId,
                                    std::int32_t score, const std::string& extraData,
                                    std::int64_t now, bool verified, std::int64_t order) {
    sqlite3_stmt* statement = Statement(upsertScore_, kUpsertScoreSql);
    StatementScope scope(statement);
    BindText(statement, 1, board);
    BindText(statement, 2, playerId);
    sqlite3_bind_int(statement, 3, score);
    BindText(statement, 4, extraData);
    sqlite3_bind_int64(statement, 5, now);
    sqlite3_bind_int(statement, 6, verified ? 1 : 0);
    sqlite3_bind_int64(statement, 7, order);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("saving a score");
    // When the upsert's WHERE turns the update down, the statement still succeeds but counts no
    // changed row.
    return sqlite3_changes(db_.get()) > 0;
}

// Stores a batch in one transaction, so many posts share one commit and one flush, and an error
// leaves none of them stored. Results match the posts by index. These entries are unverified and
// take the next place in the order, in the sequence of the batch.
std::vector<SubmitResult> SqliteStore::SubmitScores(const std::vector<ScorePost>& posts) {
    std::lock_guard lock(mutex_);
    return InTransaction([&] {
        std::vector<SubmitResult> results(posts.size());
        for (std::size_t i = 0; i < posts.size(); ++i) {
            const ScorePost& post = posts[i];
            results[i].improved = UpsertScoreLocked(post.board, post.playerId, post.score,
                                                    post.extraData, post.postedAt, false, 0);
        }
        // Entries are read back only after the whole batch is written, so each result shows the
        // final state. If a new player posts 300 and then 500 to one board, both results say
        // improved and both carry the entry with 500.
        for (std::size_t i = 0; i < posts.size(); ++i) {
            // Banned or not: a post that raced the ban is stored, and hidden like the rest.
            auto entry = FindEntryLocked(posts[i].board, posts[i].playerId, false);
            // After the upsert a row must exist, either the new one or the better one that was
            // kept, so its absence is treated as a failure.
            if (!entry)
                Fail("reading back a score");
            results[i].entry = std::move(*entry);
        }
        return results;
    });
}

// Returns up to count visible entries in rank order, starting with the entry at the key itself if
// there is one. From score 500, order 7, with a count of 10, the first query gives the entries
// with 500 and order 7 or later; if there are 3, the second gives up to 7 with scores below 500.
// Without a key the page starts at the top of the board, and a count of 0 or less gives an empty
// page.
std::vector<StoredEntry> SqliteStore::ReadPageFrom(const std::string& board,
                                                   std::optional<RankKey> from,
                                                   std::int32_t count) {
    // Two seeks on the rank index: the
    // rest of the key's score, then the lower scores; one query with OR would scan a tie.
    RankKey start = from.value_or(kBeforeEveryKey);
    std::lock_guard lock(mutex_);
    static const std::string ties = fmt::format(
        "SELECT {} FROM scores WHERE board = ?1 AND score = ?2 AND achieved_order >= "
        "?3" FG_VISIBLE_ENTRY " ORDER BY achieved_order LIMIT ?4",
        kEntryColumns);
    static const std::string below =
        fmt::format("SELECT {} FROM scores WHERE board = ?1 AND score < ?2" FG_VISIBLE_ENTRY
                    " ORDER BY score DESC, achieved_order LIMIT ?4",
                    kEntryColumns);
    std::vector<StoredEntry> page;
    // The order of the pair is the rank order: the ties must be in the page before the lower
    // scores are added behind them.
    for (auto [slot, sql] : {std::pair{&pageTies_, &ties}, std::pair{&pageBelow_, &below}}) {
        if (static_cast<std::int32_t>(page.size()) >= count)
            break;
        sqlite3_stmt* statement = Statement(*slot, sql->c_str());
        StatementScope scope(statement);
        BindText(statement, 1, board);
        sqlite3_bind_int(statement, 2, start.score);
        // The second query has no ?3, but its ?4 makes the parameter numbers run up to 4, so
        // binding 3 is accepted there and both queries can share these lines.
        sqlite3_bind_int64(statement, 3, start.order);
        // Only the room that is left, so the two queries together never exceed count.
        sqlite3_bind_int(statement, 4, count - static_cast<std::int32_t>(page.size()));
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            StoredEntry& entry = page.emplace_back();
            entry.playerId = ColumnText(statement, 0);
            entry.score = sqlite3_column_int(statement, 1);
            entry.extraData = ColumnText(statement, 2);
            entry.verified = sqlite3_column_int(statement, 3) != 0;
            entry.entryId = sqlite3_column_int64(statement, 4);
            entry.order = sqlite3_column_int64(statement, 5);
        }
        if (rc != SQLITE_DONE)
            Fail("reading a page");
    }
    return page;
}

// Each of the two calls locks mutex_ for itself, so it must not be held here, and the two reads
// are separate: a write may land between them, and the row in the page may then differ from the
// player's own entry.
PageWithEntry SqliteStore::ReadPageAndEntry(const std::string& board, std::optional<RankKey> from,
                                            std::int32_t count, const std::string& playerId) {
    // In the process: two calls cost no more than one.
    PageWithEntry page;
    page.rows = ReadPageFrom(board, from, count);
    page.own = FindEntry(board, playerId);
    return page;
}

// Hands each row to visit and returns the largest change counter seen, or the value passed in if
// no row has a higher one: from 40, rows with 43 and 41 give 43, and no rows give 40. Both callers
// must select board, entry_id, score, achieved_order and changed_order in that order.
std::int64_t SqliteStore::VisitRanks(sqlite3_stmt* statement, std::int64_t largest,
                                     const RowVisit& visit) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* board = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        RankedRow row{sqlite3_column_int64(statement, 1),
                      {sqlite3_column_int(statement, 2), sqlite3_column_int64(statement, 3)}};
        // The change counter, not the rank order: a verified entry keeps its post's place.
        largest = std::max<std::int64_t>(largest, sqlite3_column_int64(statement, 4));
        // The view points into SQLite's buffer, which the next step overwrites, so visit must copy
        // the board name if it keeps it.
        visit(std::string_view(board ? board : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))),
              row);
    }
    if (rc != SQLITE_DONE)
        Fail("reading the ranks");
    return largest;
}

// Visits every visible entry and returns the horizon to pass to RankChangesSince next. Both reads
// see the same snapshot, so a score committed by another process meanwhile is in neither and turns
// up in the next call for changes. The visit runs under mutex_, so a slow one keeps other calls on
// this store waiting.
std::int64_t SqliteStore::LoadRanks(const RowVisit& visit) {
    std::lock_guard lock(mutex_);
    // A read transaction: one state of the file, without holding the write lock.
    Run("BEGIN");
    try {
        // Read from all entries, hidden ones too, so the horizon already covers every write in the
        // snapshot and also holds for a board with nothing to show.
        sqlite3_stmt* last =
            Statement(lastOrder_, "SELECT COALESCE(MAX(changed_order), 0) FROM scores");
        StatementScope lastScope(last);
        if (sqlite3_step(last) != SQLITE_ROW)
            Fail("reading the ranks");
        std::int64_t horizon = sqlite3_column_int64(last, 0);
        sqlite3_stmt* all = Statement(allRanks_,
                                      "SELECT board, entry_id, score, achieved_order,"
                                      " changed_order FROM scores WHERE TRUE" FG_VISIBLE_ENTRY);
        StatementScope allScope(all);
        // The result is not needed: no row of this snapshot can have a counter above the horizon
        // just read.
        VisitRanks(all, horizon, visit);
        Run("COMMIT");
        return horizon;
    } catch (...) {
        // The scopes inside the try block have ended by now, so no read of ours is still open when
        // the transaction is rolled back.
        RollBack();
        throw;
    }
}

// Visits entries written after the horizon and returns the new one. An entry improved twice since
// then comes once, with its latest score, because each player has one row per board. Deleted rows
// and bans leave no trace here; those show in RosterVersion.
std::int64_t SqliteStore::RankChangesSince(std::int64_t horizon, const RowVisit& visit) {
    // Writers hold the write lock from their order to their commit, so orders commit in
    // sequence: everything past the largest one seen is new.
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement =
        Statement(rankChanges_,
                  "SELECT board, entry_id, score, achieved_order, changed_order FROM scores"
                  " WHERE changed_order > ?1" FG_VISIBLE_ENTRY);
    StatementScope scope(statement);
    sqlite3_bind_int64(statement, 1, horizon);
    return VisitRanks(statement, horizon, visit);
}

std::optional<StoredEntry> SqliteStore::FindEntry(const std::string& board,
                                                  const std::string& playerId) {
    std::lock_guard lock(mutex_);
    return FindEntryLocked(board, playerId, true);
}

// The caller holds mutex_. With visibleOnly a banned player's entry gives nullopt, just like one
// that does not exist. The two queries need separate slots because a slot keeps the first SQL it
// was given.
std::optional<StoredEntry> SqliteStore::FindEntryLocked(const std::string& board,
                                                        const std::string& playerId,
                                                        bool visibleOnly) {
    sqlite3_stmt* statement = visibleOnly ? Statement(findVisibleEntry_, kFindVisibleEntrySql)
                                          : Statement(findEntry_, kFindEntrySql);
    StatementScope scope(statement);
    BindText(statement, 1, board);
    BindText(statement, 2, playerId);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        StoredEntry entry;
        entry.playerId = playerId;
        entry.score = sqlite3_column_int(statement, 0);
        entry.extraData = ColumnText(statement, 1);
        entry.verified = sqlite3_column_int(statement, 2) != 0;
        entry.entryId = sqlite3_column_int64(statement, 3);
        entry.order = sqlite3_column_int64(statement, 4);
        return entry;
    }
    if (rc != SQLITE_DONE)
        Fail("reading an entry");
    return std::nullopt;
}

// All events of a call are stored or none, with one commit for the lot. The client's own time and
// the time of receipt are kept apart; ExpireEvents goes by the latter, so a wrong clock on the
// client does not affect how long an event is kept.
void SqliteStore::AddEvents(const std::string& playerId, const std::string& environment,
                            std::int64_t receivedAt,
                            const std::vector<wire::AnalyticsEventDTO>& events) {
    std::lock_guard lock(mutex_);
    InTransaction([&] {
        sqlite3_stmt* statement =
            Statement(insertEvent_,
                      "INSERT INTO events (player_id, name, client_time, received_at, parameters,"
                      " environment) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (const wire::AnalyticsEventDTO& event : events) {
            // Made anew for each event, so the statement is ready for new bindings each time round
            // the loop.
            StatementScope scope(statement);
            BindText(statement, 1, playerId);
            BindText(statement, 2, event.name);
            sqlite3_bind_int64(statement, 3, event.time);
            sqlite3_bind_int64(statement, 4, receivedAt);
            BindText(statement, 5, ParametersJson(event));
            BindText(statement, 6, environment);
            if (sqlite3_step(statement) != SQLITE_DONE)
                Fail("saving an event");
        }
    });
}

// Streams the events in the order they were stored instead of collecting them, so memory does not
// grow with the table. The mutex is held and the read stays open until the last visit returns.
void SqliteStore::ForEachEvent(const std::function<void(const StoredEvent&)>& visit) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = Statement(
        readEvents_, "SELECT name, received_at, parameters, environment FROM events ORDER BY id");
    StatementScope scope(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        visit({ColumnText(statement, 0), sqlite3_column_int64(statement, 1),
               ColumnText(statement, 2), ColumnText(statement, 3)});
    }
    if (rc != SQLITE_DONE)
        Fail("reading events");
}

void SqliteStore::Ping() {
    std::lock_guard lock(mutex_);
    Run("SELECT 1");
}

// Stores a run as pending and returns its id. It takes its place in the score order now, in the
// same statement that inserts it, so waiting for a verdict costs the player nothing in a tie. The
// id, state and posted_order of the argument are not used, as the database sets them.
std::int64_t SqliteStore::AddSubmission(const Submission& submission) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement =
        Statement(insertSubmission_,
                  "INSERT INTO submissions (board, player_id, score, extra_data, wave, hero,"
                  " replay, state, posted_at, address, posted_order)"
                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, " FG_NEXT_SCORE_ORDER ")");
    StatementScope scope(statement);
    BindText(statement, 1, submission.board);
    BindText(statement, 2, submission.playerId);
    sqlite3_bind_int(statement, 3, submission.score);
    BindText(statement, 4, submission.extraData);
    sqlite3_bind_int(statement, 5, submission.wave);
    BindText(statement, 6, submission.hero);
    sqlite3_bind_blob(statement, 7, submission.replay.data(),
                      static_cast<int>(submission.replay.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 8, submission.postedAt);
    BindText(statement, 9, submission.address);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("saving a submission");
    // The id column is the table's rowid, so the last rowid inserted is the submission's id. It
    // belongs to the connection, which is why it must be read before mutex_ is released.
    return sqlite3_last_insert_rowid(db_.get());
}

// The caller holds mutex_; Decide and FindEntrySubmission use this while they already have it.
std::optional<Submission> SqliteStore::FindSubmissionLocked(std::int64_t id) {
    sqlite3_stmt* statement = Statement(
        findSubmission_,
        fmt::format("SELECT {} FROM submissions WHERE id = ?1", kSubmissionColumns).c_str());
    StatementScope scope(statement);
    sqlite3_bind_int64(statement, 1, id);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail("reading a submission");
    Submission found;
    found.id = sqlite3_column_int64(statement, 0);
    found.board = ColumnText(statement, 1);
    found.playerId = ColumnText(statement, 2);
    found.score = sqlite3_column_int(statement, 3);
    found.extraData = ColumnText(statement, 4);
    found.wave = sqlite3_column_int(statement, 5);
    found.hero = ColumnText(statement, 6);
    // A NULL or empty blob gives a null pointer and a length of 0, so a run whose replay
    // ForgetReplays dropped comes back with an empty replay. The pointer lasts only until the
    // statement moves on, hence the copy.
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 7));
    found.replay.assign(blob, blob + sqlite3_column_bytes(statement, 7));
    // The state is stored as the enum's number, and several queries here spell those numbers out
    // (0, 1 and 2), so the enum's values must not be changed or reused.
    found.state = static_cast<Submission::State>(sqlite3_column_int(statement, 8));
    found.postedAt = sqlite3_column_int64(statement, 9);
    found.address = ColumnText(statement, 10);
    found.reason = ColumnText(statement, 11);
    found.postedOrder = sqlite3_column_int64(statement, 12);
    return found;
}

std::optional<Submission> SqliteStore::FindSubmission(std::int64_t id) {
    std::lock_guard lock(mutex_);
    return FindSubmissionLocked(id);
}

// Returns pending runs in the order they were posted, without their replays, so a long queue stays
// cheap to list. To go on, pass the last id received: after ids 3, 5 and 8 with a limit of 3, the
// next call takes afterId 8. Ids start at 1, so 0 starts from the beginning.
std::vector<PendingSubmission> SqliteStore::PendingSubmissions(std::int64_t afterId,
                                                               std::size_t limit) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = Statement(pendingSubmissions_,
                                        "SELECT id, player_id, address FROM submissions"
                                        " WHERE state = 0 AND id > ?1 ORDER BY id LIMIT ?2");
    StatementScope scope(statement);
    sqlite3_bind_int64(statement, 1, afterId);
    sqlite3_bind_int64(statement, 2, static_cast<std::int64_t>(limit));
    std::vector<PendingSubmission> pending;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        pending.push_back({sqlite3_column_int64(statement, 0), ColumnText(statement, 1),
                           ColumnText(statement, 2)});
    }
    if (rc != SQLITE_DONE)
        Fail("reading pending submissions");
    return pending;
}

// Counts both in one pass over the pending runs, where a run by this player from this address
// counts in both. A comparison is 1 or 0 in SQLite, so SUM counts the matches; with no pending
// runs SUM is NULL, which COALESCE turns into 0.
PendingCounts SqliteStore::CountPending(const std::string& playerId, const std::string& address) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement =
        Statement(countPending_,
                  "SELECT COALESCE(SUM(player_id = ?1), 0), COALESCE(SUM(address = ?2), 0)"
                  " FROM submissions WHERE state = 0");
    StatementScope scope(statement);
    BindText(statement, 1, playerId);
    BindText(statement, 2, address);
    if (sqlite3_step(statement) != SQLITE_ROW)
        Fail("counting pending submissions");
    return {sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1)};
}

// Settles a pending run. The score and the new state are committed together, so a run can't be
// marked verified without its score having been offered to the board. An unknown id or a run
// already decided is left alone, which makes a repeated verdict harmless and keeps the rejection a
// ban gave.
void SqliteStore::Decide(std::int64_t id, const SubmissionVerdict& verdict, std::int64_t now) {
    std::lock_guard lock(mutex_);
    InTransaction([&] {
        auto submission = FindSubmissionLocked(id);
        if (submission && submission->state == Submission::State::Pending) {
            if (verdict.verified) {
                // The run competes with the place its post took. Posted at 12 and verified when
                // the latest place is 20, it ranks before an equal score reached at 15. A run from
                // before posted_order existed has 0 there and takes the next place instead. A
                // better entry already on the board stays, and the run still counts as verified.
                UpsertScoreLocked(submission->board, submission->playerId, submission->score,
                                  submission->extraData, now, true, submission->postedOrder);
            }
            sqlite3_stmt* statement =
                Statement(decideSubmission_,
                          "UPDATE submissions SET state = ?2, decided_at = ?3, reason = ?4"
                          " WHERE id = ?1");
            StatementScope scope(statement);
            sqlite3_bind_int64(statement, 1, id);
            sqlite3_bind_int(statement, 2,
                             static_cast<int>(verdict.verified ? Submission::State::Verified
                                                               : Submission::State::Rejected));
            sqlite3_bind_int64(statement, 3, now);
            BindText(statement, 4, verdict.reason);
            if (sqlite3_step(statement) != SQLITE_DONE)
                Fail("saving a verdict");
        }
    });
}

// Finds the verified run behind a player's visible entry. An entry that came from a plain post has
// no run with its order, so the result is nullopt, as it is for a missing or hidden entry.
std::optional<Submission> SqliteStore::FindEntrySubmission(const std::string& board,
                                                           const std::string& playerId) {
    std::lock_guard lock(mutex_);
    // A verified run enters the board at the place its post took, so the entry's order names it.
    sqlite3_stmt* statement = Statement(
        findEntrySubmission_,
        "SELECT s.id FROM scores JOIN submissions s ON s.posted_order ="
        " scores.achieved_order AND s.board = scores.board AND s.player_id = scores.player_id"
        " WHERE scores.board = ?1 AND scores.player_id = ?2 AND s.state = 1" FG_VISIBLE_ENTRY);
    // The id leaves the inner block so that the first read is closed before the full row is
    // fetched. The two reads are not one transaction: if another process erases the run in
    // between, the second returns nullopt.
    std::int64_t id = 0;
    {
        StatementScope scope(statement);
        BindText(statement, 1, board);
        BindText(statement, 2, playerId);
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            return std::nullopt;
        if (rc != SQLITE_ROW)
            Fail("finding an entry's run");
        id = sqlite3_column_int64(statement, 0);
    }
    return FindSubmissionLocked(id);
}

// Drops the replays of runs decided before the given time but keeps their rows, and returns how
// many were dropped. Pending runs keep theirs, since the verdict is still to come, and so do the
// runs behind the first kKeptTopReplays visible entries of each board, matched by the place they
// took. A banned player's entries do not count among those, so the next player moves up into the
// kept ones. A run decided exactly at the given time keeps its replay.
std::int64_t SqliteStore::ForgetReplays(std::int64_t before) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = Statement(
        forgetReplays_,
        fmt::format("UPDATE submissions SET replay = NULL WHERE state <> 0 AND decided_at < ?1"
                    " AND replay IS NOT NULL AND posted_order NOT IN (SELECT achieved_order FROM"
                    " scores WHERE scores.board = submissions.board" FG_VISIBLE_ENTRY
                    " ORDER BY score DESC, achieved_order LIMIT {})",
                    kKeptTopReplays)
            .c_str());
    StatementScope scope(statement);
    sqlite3_bind_int64(statement, 1, before);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("forgetting replays");
    return sqlite3_changes(db_.get());
}

// One pass gives the number of pending, verified and rejected runs and the bytes of replay still
// held. Dropped replays have a NULL length, which SUM skips.
SubmissionCounts SqliteStore::CountSubmissions() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = Statement(
        countSubmissions_,
        "SELECT COALESCE(SUM(state = 0), 0), COALESCE(SUM(state = 1), 0),"
        " COALESCE(SUM(state = 2), 0), COALESCE(SUM(LENGTH(replay)), 0) FROM submissions");
    StatementScope scope(statement);
    if (sqlite3_step(statement) != SQLITE_ROW)
        Fail("counting submissions");
    return {sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
            sqlite3_column_int64(statement, 2), sqlite3_column_int64(statement, 3)};
}

// Goes up with each ban, lifted ban and erasure, whose effects RankChangesSince cannot show. A
// caller that sees a different number than before has to load the ranks again. MAX gives one row
// even for an empty table, and COALESCE makes that 0.
std::int64_t SqliteStore::RosterVersion() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement =
        Statement(rosterVersion_, "SELECT COALESCE(MAX(version), 0) FROM roster_version");
    StatementScope scope(statement);
    if (sqlite3_step(statement) != SQLITE_ROW)
        Fail("reading the roster version");
    return sqlite3_column_int64(statement, 0);
}

std::vector<std::string> SqliteStore::BannedPlayers() {
    std::lock_guard lock(mutex_);
    SqliteStatement slot;
    sqlite3_stmt* statement = Statement(slot, "SELECT player_id FROM bans");
    std::vector<std::string> banned;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        banned.push_back(ColumnText(statement, 0));
    if (rc != SQLITE_DONE)
        Fail("reading the banned players");
    return banned;
}

// Runs one INSERT, UPDATE or DELETE with the values bound to ?1, ?2 and so on in the order given,
// and returns the number of rows it changed. It must not be used for other statements, which leave
// SQLite's count at that of the last change. The statement is prepared for this call alone, which
// suits rare operator commands. The caller holds mutex_.
std::int64_t SqliteStore::Change(const char* sql, std::initializer_list<SqlValue> values) {
    SqliteStatement slot;
    sqlite3_stmt* statement = Statement(slot, sql);
    int index = 1;
    for (const SqlValue& value : values) {
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            sqlite3_bind_text(statement, index++, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, index++, std::get<std::int64_t>(value));
        }
    }
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail(sql);
    return sqlite3_changes(db_.get());
}

// For a query that returns one number and takes the player's id as ?1. COUNT gives a row even when
// nothing matches, so a missing row means an error. The caller holds mutex_.
std::int64_t SqliteStore::CountRows(const char* sql, const std::string& playerId) {
    SqliteStatement slot;
    sqlite3_stmt* statement = Statement(slot, sql);
    BindText(statement, 1, playerId);
    if (sqlite3_step(statement) != SQLITE_ROW)
        Fail(sql);
    return sqlite3_column_int64(statement, 0);
}

// Called within the transaction that changes the roster, so another process sees the new version
// and the change it stands for at the same moment, never one without the other.
void SqliteStore::BumpRosterVersion() {
    Change("UPDATE roster_version SET version = version + 1", {});
}

// Deletes the player's rows in all five tables in one transaction and returns the count for each,
// zeros included. The tables declare no foreign keys, so a new table with a player_id needs its
// own line here, or its rows stay behind. The ban goes too, as it is also stored under the id.
std::vector<TableRows> SqliteStore::ErasePlayer(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    return InTransaction([&] {
        std::vector<TableRows> erased = {
            {"submissions", Change("DELETE FROM submissions WHERE player_id = ?1", {playerId})},
            {"scores", Change("DELETE FROM scores WHERE player_id = ?1", {playerId})},
            {"events", Change("DELETE FROM events WHERE player_id = ?1", {playerId})},
            {"bans", Change("DELETE FROM bans WHERE player_id = ?1", {playerId})},
            {"players", Change("DELETE FROM players WHERE id = ?1", {playerId})},
        };
        // Counted up even if no row was deleted; the cost is only a needless reload of the ranks.
        BumpRosterVersion();
        return erased;
    });
}

// Hides the player's entries by adding a ban row; the entries themselves are not touched, so Unban
// can bring them back. An unknown player gives known false, and one already banned gives changed
// false and keeps the first date of the ban. In both cases nothing is written and the roster
// version stays.
BanOutcome SqliteStore::Ban(const std::string& playerId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return InTransaction([&] {
        BanOutcome outcome;
        outcome.known = CountRows("SELECT COUNT(*) FROM players WHERE id = ?1", playerId) > 0;
        if (!outcome.known)
            return outcome;
        outcome.changed = Change(
                              "INSERT INTO bans (player_id, banned_at) VALUES (?1, ?2)"
                              " ON CONFLICT (player_id) DO NOTHING",
                              {playerId, now}) > 0;
        if (!outcome.changed)
            return outcome;
        // Pending runs are rejected at once. A verifier that finishes one later finds it no longer
        // pending, and Decide then ignores its verdict.
        outcome.pendingRejected = Change(
            "UPDATE submissions SET state = ?2, decided_at = ?3, reason = ?4"
            " WHERE player_id = ?1 AND state = 0",
            {playerId, static_cast<std::int64_t>(Submission::State::Rejected), now, kBannedReason});
        outcome.entriesHidden =
            CountRows("SELECT COUNT(*) FROM scores WHERE player_id = ?1", playerId);
        BumpRosterVersion();
        return outcome;
    });
}

// Lifts the ban and so shows the entries again. Here entriesHidden counts those that were hidden
// until now. Runs the ban rejected stay rejected. Unlike Ban, it goes on when the player is
// unknown, so a ban row without a player can still be removed.
BanOutcome SqliteStore::Unban(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    return InTransaction([&] {
        BanOutcome outcome;
        outcome.known = CountRows("SELECT COUNT(*) FROM players WHERE id = ?1", playerId) > 0;
        outcome.changed = Change("DELETE FROM bans WHERE player_id = ?1", {playerId}) > 0;
        if (!outcome.changed)
            return outcome;
        outcome.entriesHidden =
            CountRows("SELECT COUNT(*) FROM scores WHERE player_id = ?1", playerId);
        BumpRosterVersion();
        return outcome;
    });
}

// Collects what the store holds on one player, or returns nullopt for an unknown id. The entries
// are read without the ban filter, so a banned player's are listed as well. Events are only
// counted, since there can be many.
std::optional<PlayerReport> SqliteStore::DescribePlayer(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    // A read transaction: one state of the file for the whole report.
    Run("BEGIN");
    try {
        // Runs a query with the player's id as ?1 and passes each row to visit. The statement is
        // local, so it is finished before the next one starts and before the COMMIT.
        auto rows = [&](const char* sql, auto&& visit) {
            SqliteStatement slot;
            sqlite3_stmt* statement = Statement(slot, sql);
            BindText(statement, 1, playerId);
            int rc;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                visit(statement);
            if (rc != SQLITE_DONE)
                Fail(sql);
        };
        std::optional<PlayerReport> report;
        rows(
            "SELECT created_at, (SELECT banned_at FROM bans WHERE player_id = ?1)"
            " FROM players WHERE id = ?1",
            [&](sqlite3_stmt* row) {
                report.emplace();
                report->createdAt = sqlite3_column_int64(row, 0);
                // A NULL read as a number would be 0, which looks like a real time, so the field
                // is set only when there is a ban. The same goes for decidedAt of a pending run
                // below.
                if (sqlite3_column_type(row, 1) != SQLITE_NULL)
                    report->bannedAt = sqlite3_column_int64(row, 1);
            });
        if (report) {
            rows(
                "SELECT board, score, verified, achieved_at, extra_data FROM scores"
                " WHERE player_id = ?1 ORDER BY board",
                [&](sqlite3_stmt* row) {
                    report->entries.push_back({ColumnText(row, 0), sqlite3_column_int(row, 1),
                                               sqlite3_column_int(row, 2) != 0,
                                               sqlite3_column_int64(row, 3), ColumnText(row, 4)});
                });
            rows(
                "SELECT id, board, score, wave, hero, state, posted_at, decided_at,"
                " COALESCE(LENGTH(replay), 0), reason FROM submissions WHERE player_id = ?1"
                " ORDER BY id",
                [&](sqlite3_stmt* row) {
                    PlayerReport::Run& run = report->runs.emplace_back();
                    run.id = sqlite3_column_int64(row, 0);
                    run.board = ColumnText(row, 1);
                    run.score = sqlite3_column_int(row, 2);
                    run.wave = sqlite3_column_int(row, 3);
                    run.hero = ColumnText(row, 4);
                    run.state = sqlite3_column_int(row, 5);
                    run.postedAt = sqlite3_column_int64(row, 6);
                    if (sqlite3_column_type(row, 7) != SQLITE_NULL)
                        run.decidedAt = sqlite3_column_int64(row, 7);
                    run.replayBytes = sqlite3_column_int64(row, 8);
                    run.reason = ColumnText(row, 9);
                });
            report->events =
                CountRows("SELECT COUNT(*) FROM events WHERE player_id = ?1", playerId);
        }
        Run("COMMIT");
        return report;
    } catch (...) {
        RollBack();
        throw;
    }
}

// Deletes events received before the given time and returns how many: with 1000, an event received
// at 999 goes and one at 1000 stays. The index on received_at spares a scan of the whole table.
std::int64_t SqliteStore::ExpireEvents(std::int64_t before) {
    std::lock_guard lock(mutex_);
    return InTransaction(
        [&] { return Change("DELETE FROM events WHERE received_at < ?1", {before}); });
}

}  // namespace fg::server
