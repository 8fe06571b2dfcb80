/*
 * Wraps SQLite's execute and prepare calls so that failures come back as a SqliteError.
 */
#include "platform/prefs/Sqlite.h"

namespace fg {

bool Execute(sqlite3* db, const char* sql, SqliteError& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        return true;
    }
    // The mask reduces an extended code to its primary one, so 522 becomes 10. The message is
    // copied before it is freed.
    error = {rc & 0xff, message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return false;
}

SqliteStatement Prepare(sqlite3* db, const char* sql, SqliteError& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (rc != SQLITE_OK) {
        error = {rc & 0xff, sqlite3_errmsg(db)};
        statement.reset();
    }
    return statement;
}

}  // namespace fg
