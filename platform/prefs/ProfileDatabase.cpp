#include "platform/prefs/ProfileDatabase.h"

#include <fmt/core.h>
#include <fmt/std.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "platform/util/Log.h"

namespace fg {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "profile.db";
constexpr int kApplicationId = 0x46475052;  // "FGPR" in the header marks our own files
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

// The value column has no declared type, so SQLite keeps every value in the storage class it
// was written with (INTEGER for ints and float bits, TEXT for strings) and never converts text.
// Another copy of the game starting on the same fresh profile may have made the table since the
// file was checked; under the write lock, its table is taken as it is.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id = 1179078738;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1179078738);
static_assert(kSchemaVersion == 1);

// Why a profile file could not be used. Only a `damaged` file is moved aside: one that cannot be
// opened for any other reason (locked by another running copy of the game, a full disk, a
// read-only directory, an I/O error) is fine as it is and must stay where it is.
struct OpenFailure {
    std::string reason;
    bool damaged = false;
    bool inUse = false;
};

[[noreturn]] void Fail(const SqliteError& error) {
    throw OpenFailure{error.message, error.code == SQLITE_CORRUPT || error.code == SQLITE_NOTADB,
                      error.code == SQLITE_BUSY || error.code == SQLITE_LOCKED};
}

void Run(sqlite3* db, const char* sql) {
    SqliteError error;
    if (!Execute(db, sql, error)) {
        Fail(error);
    }
}

// First column of the first row as text ("" when there is no row).
std::string QueryText(sqlite3* db, const char* sql) {
    SqliteError error;
    SqliteStatement statement = Prepare(db, sql, error);
    if (!statement) {
        Fail(error);
    }
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE) {
        return "";
    }
    if (rc != SQLITE_ROW) {
        Fail({rc & 0xff, sqlite3_errmsg(db)});
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    return text ? reinterpret_cast<const char*>(text) : "";
}

SqliteConnection Connect(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    SqliteConnection db(raw);
    if (rc != SQLITE_OK) {
        Fail({rc & 0xff, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)});
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

bool HasNoSchema(sqlite3* db) {
    return QueryText(db, "SELECT count(*) FROM sqlite_schema") == "0";
}

bool HasOurSchema(sqlite3* db) {
    if (QueryText(db, "PRAGMA application_id") != std::to_string(kApplicationId) ||
        QueryText(db, "PRAGMA user_version") != std::to_string(kSchemaVersion)) {
        return false;
    }
    SqliteError error;
    return Prepare(db, "SELECT key, kind, value FROM prefs", error) != nullptr;
}

// Checks an existing file using reads only, so a damaged file is left byte for byte as found.
// Returns whether the schema still has to be created (an empty file is a valid empty database).
bool CheckExisting(sqlite3* db) {
    // Closing the last connection would otherwise checkpoint the WAL into the damaged file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string check = QueryText(db, "PRAGMA quick_check");
    if (check != "ok") {
        throw OpenFailure{"integrity check failed: " + check, true};
    }
    bool blank = HasNoSchema(db);
    if (!blank && !HasOurSchema(db)) {
        throw OpenFailure{"it is not a profile of this program (unknown schema or version)", true};
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return blank;
}

SqliteConnection OpenFile(const fs::path& file) {
    std::error_code ec;
    bool existed = fs::exists(file, ec);
    SqliteConnection db = Connect(file, SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE));
    bool needsSchema = existed ? CheckExisting(db.get()) : true;
    // WAL: a commit appends to the log, so a crash mid-write never leaves a torn main file, and
    // an uncommitted batch is simply ignored on the next open.
    Run(db.get(), "PRAGMA journal_mode = WAL");
    // FULL rather than NORMAL: NORMAL in WAL mode survives a process crash but may lose the last
    // commits on power loss. Preferences are written rarely (settings, end of a run), so one
    // fsync per commit costs nothing noticeable and a saved high score stays saved.
    Run(db.get(), "PRAGMA synchronous = FULL");
    if (needsSchema) {
        Run(db.get(), kCreateSchema);
    }
    return db;
}

// Opens the file, trying again for a while when another copy of the game holds a lock that
// SQLite does not wait for (while that copy creates the file or switches it to WAL, SQLite
// answers "database is locked" at once instead of calling the busy handler).
SqliteConnection OpenFileWaitingForOthers(const fs::path& file) {
    using Clock = std::chrono::steady_clock;
    const auto giveUpAt = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        try {
            return OpenFile(file);
        } catch (const OpenFailure& failure) {
            if (!failure.inUse || Clock::now() >= giveUpAt) {
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        log::Error("could not move {} to {}: {}", from, to, ec.message());
        return false;
    }
    return true;
}

// Renames the damaged file and its WAL companions aside. A stale WAL left next to a fresh
// profile would be replayed into it, so those move with it.
std::optional<fs::path> MoveAside(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    fs::path target = MoveAsideName(file, local);
    if (!MoveFile(file, target)) {
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = file.string() + suffix;
        std::error_code ec;
        if (fs::exists(companion, ec) && !MoveFile(companion, target.string() + suffix)) {
            return std::nullopt;
        }
    }
    return target;
}

ProfileDatabase InMemoryBecause(const std::string& why) {
    log::Warn("{}; settings and progress will not be saved this session", why);
    return OpenMemoryProfileDatabase();
}

}  // namespace

std::optional<fs::path> DefaultProfileDirectory(const char* xdgDataHome, const char* home,
                                                std::string_view program) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') {
        return fs::path(xdgDataHome) / program;
    }
    if (home && home[0] != '\0') {
        return fs::path(home) / ".local" / "share" / program;
    }
    return std::nullopt;
}

fs::path MoveAsideName(const fs::path& file, const std::tm& when) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string base = file.string() + ".corrupt-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int counter = 1; fs::exists(candidate, ec); ++counter) {
        candidate = base + "-" + std::to_string(counter);
    }
    return candidate;
}

ProfileDatabase OpenProfileDatabase(const fs::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        return InMemoryBecause(
            fmt::format("cannot create profile directory {}: {}", directory, ec.message()));
    }
    fs::path file = directory / kFileName;
    try {
        return {OpenFileWaitingForOthers(file), file, std::nullopt};
    } catch (const OpenFailure& failure) {
        if (failure.inUse) {
            return InMemoryBecause(fmt::format("profile {} is locked by another running copy ({})",
                                               file, failure.reason));
        }
        if (!fs::exists(file, ec)) {
            return InMemoryBecause(
                fmt::format("cannot create profile {}: {}", file, failure.reason));
        }
        // A file we may not read is as good as damaged to us, and it stays whole when moved aside.
        bool forbidden = access(file.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
        if (!(failure.damaged || forbidden) || !fs::is_regular_file(file, ec)) {
            return InMemoryBecause(fmt::format("cannot open profile {} ({}); it is left as it is",
                                               file, failure.reason));
        }
        std::optional<fs::path> target = MoveAside(file);
        if (!target) {
            return InMemoryBecause(fmt::format(
                "profile {} is unusable ({}) and could not be moved aside, so it is left untouched",
                file, failure.reason));
        }
        log::Warn(
            "profile {} is unusable ({}); moved it to {} and started a fresh profile with default "
            "settings",
            file, failure.reason, *target);
        try {
            return {OpenFile(file), file, target};
        } catch (const OpenFailure& again) {
            ProfileDatabase memory = InMemoryBecause(
                fmt::format("cannot create a fresh profile {}: {}", file, again.reason));
            memory.movedAside = target;
            return memory;
        }
    }
}

ProfileDatabase OpenMemoryProfileDatabase() {
    try {
        SqliteConnection db = Connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        Run(db.get(), kCreateSchema);
        return {std::move(db), {}, std::nullopt};
    } catch (const OpenFailure& failure) {
        log::Error("cannot start an in-memory profile either: {}", failure.reason);
        return {};
    }
}

}  // namespace fg
