#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace fg {

struct SqliteConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteConnectionCloser>;

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// A failed SQLite call: its primary result code and SQLite's wording of the cause.
struct SqliteError {
    int code = SQLITE_OK;
    std::string message;
};

// Runs constant SQL that takes no values. Values always go through Prepare and sqlite3_bind_*.
// Returns false and fills `error` on failure.
bool Execute(sqlite3* db, const char* sql, SqliteError& error);

// Compiles constant SQL; null (and `error` filled) when it does not compile.
SqliteStatement Prepare(sqlite3* db, const char* sql, SqliteError& error);

// Resets a statement and clears its bindings when leaving scope, so no read stays open.
class StatementScope {
  public:
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementScope() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

  private:
    sqlite3_stmt* statement_;
};

}  // namespace fg
