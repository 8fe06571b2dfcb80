#include "platform/prefs/PreferenceStore.h"

#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/prefs/ProfileDatabase.h"
#include "platform/prefs/Sqlite.h"
#include "platform/util/BitCast.h"
#include "platform/util/Log.h"

namespace fg {

// Members are destroyed in reverse order, so the statements are finalized before the connection
// they were prepared on is closed.
struct PreferenceStore::Connection {
    ProfileDatabase profile;
    SqliteStatement select;
    SqliteStatement selectAnyKind;
    SqliteStatement upsert;
    SqliteStatement remove;
};

namespace {

// These words must match the CHECK constraint on the kind column in the schema, or the upsert
// fails.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// The key alone is the primary key, so at most one row matches, and filtering on kind makes a
// value of another type look missing.
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kSelectAnyKind = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Replacing the kind along with the value lets a key change type: SetInt followed by SetString on
// one key leaves a single string row.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// The outermost batch takes the write lock before its first read, waiting for another copy of
// the game that holds it (the busy timeout): a batch reads totals and writes them back, and
// with only a read lock first, a commit of the other copy in between would make the write fail
// at once ("database is locked") or add to a stale total. Nested savepoints give nested batches.
constexpr const char* kBeginOuterBatch = "BEGIN IMMEDIATE";
constexpr const char* kCommitOuterBatch = "COMMIT";
constexpr const char* kUndoOuterBatch = "ROLLBACK";
// A savepoint outside any transaction opens one; nested savepoints give nested batches.
constexpr const char* kBeginBatch = "SAVEPOINT batch";
constexpr const char* kCommitBatch = "RELEASE batch";
// ROLLBACK TO undoes the changes but leaves the savepoint open, so a RELEASE has to follow it.
constexpr const char* kUndoBatch = "ROLLBACK TO batch";

// An empty string_view may carry a null pointer, which sqlite3_bind_text would store as NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must stay alive
    // until the caller's StatementScope clears the bindings. The explicit length means the view
    // needs no terminating zero.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& directory)
    : PreferenceStore(OpenProfileDatabase(directory)) {}

PreferenceStore PreferenceStore::OpenDefault(std::string_view program) {
    std::optional<std::filesystem::path> directory =
        DefaultProfileDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), program);
    if (!directory) {
        log::Warn(
            "neither XDG_DATA_HOME nor HOME is set, so there is no place for the profile; settings "
            "and progress will not be saved this session");
        return OpenInMemory();
    }
    return PreferenceStore(*directory);
}

PreferenceStore PreferenceStore::OpenInMemory() {
    return PreferenceStore(OpenMemoryProfileDatabase());
}

PreferenceStore::PreferenceStore(ProfileDatabase&& profile)
    : connection_(std::make_unique<Connection>()) {
    connection_->profile = std::move(profile);
    sqlite3* db = connection_->profile.db.get();
    // Without a database every statement stays null: reads then return their fallbacks, and writes
    // are reported as failures.
    if (!db) {
        return;
    }
    Connection& c = *connection_;
    SqliteError error;
    c.select = Prepare(db, kSelect, error);
    c.selectAnyKind = Prepare(db, kSelectAnyKind, error);
    c.upsert = Prepare(db, kUpsert, error);
    c.remove = Prepare(db, kDelete, error);
    if (!c.select || !c.selectAnyKind || !c.upsert || !c.remove) {
        log::Error("cannot prepare profile queries: {}", error.message);
    }
}

PreferenceStore::~PreferenceStore() = default;

const std::filesystem::path& PreferenceStore::File() const {
    return connection_->profile.file;
}

const std::optional<std::filesystem::path>& PreferenceStore::MovedAside() const {
    return connection_->profile.movedAside;
}

// The caller must hold a StatementScope on the select, because it reads the column after this
// returns and the row is gone once the statement is reset.
bool PreferenceStore::StepSelect(std::string_view key, const char* kind, int storageClass) const {
    BindText(connection_->select.get(), 1, key);
    BindText(connection_->select.get(), 2, kind);
    int rc = sqlite3_step(connection_->select.get());
    if (rc == SQLITE_ROW) {
        // Comparing the storage class first stops SQLite from quietly converting a mismatched
        // value when the column is read.
        return sqlite3_column_type(connection_->select.get(), 0) == storageClass;
    }
    if (rc != SQLITE_DONE) {
        log::Warn("could not read preference '{}': {}; using its default", key,
                  sqlite3_errmsg(connection_->profile.db.get()));
    }
    return false;
}

std::optional<std::int64_t> PreferenceStore::ReadInteger(std::string_view key,
                                                         const char* kind) const {
    if (!connection_->select) {
        return std::nullopt;
    }
    StatementScope scope(connection_->select.get());
    if (!StepSelect(key, kind, SQLITE_INTEGER)) {
        return std::nullopt;
    }
    return sqlite3_column_int64(connection_->select.get(), 0);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    std::optional<std::int64_t> stored = ReadInteger(key, kInt);
    // SQLite integers have 64 bits, so a stored 3000000000 gives the fallback instead of wrapping
    // to a negative int.
    if (!stored || *stored < std::numeric_limits<int>::min() ||
        *stored > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*stored);
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    std::optional<std::int64_t> stored = ReadInteger(key, kFloat);
    if (!stored || *stored < 0 || *stored > std::numeric_limits<std::uint32_t>::max()) {
        return fallback;
    }
    return BitCast<float>(static_cast<std::uint32_t>(*stored));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    if (!connection_->select) {
        return std::string(fallback);
    }
    StatementScope scope(connection_->select.get());
    if (!StepSelect(key, kString, SQLITE_TEXT)) {
        return std::string(fallback);
    }
    // The text is fetched before its size, so the byte count describes the UTF-8 form. Building
    // the string from that count keeps embedded zero bytes, and the copy is made before the scope
    // resets the row.
    const unsigned char* text = sqlite3_column_text(connection_->select.get(), 0);
    int size = sqlite3_column_bytes(connection_->select.get(), 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

// Ignores the kind, so this can be true for a key while GetInt still returns its fallback. A
// failed read counts as absent.
bool PreferenceStore::HasKey(std::string_view key) const {
    if (!connection_->selectAnyKind) {
        return false;
    }
    StatementScope scope(connection_->selectAnyKind.get());
    BindText(connection_->selectAnyKind.get(), 1, key);
    return sqlite3_step(connection_->selectAnyKind.get()) == SQLITE_ROW;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Write(key, kInt, std::int64_t{value});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, kFloat, std::int64_t{BitCast<std::uint32_t>(value)});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, kString, value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (!CanWrite(key, connection_->remove.get())) {
        return;
    }
    StatementScope scope(connection_->remove.get());
    BindText(connection_->remove.get(), 1, key);
    Finish(key, connection_->remove.get());
}

void PreferenceStore::Write(std::string_view key, const char* kind,
                            std::variant<std::int64_t, std::string_view> value) {
    if (!CanWrite(key, connection_->upsert.get())) {
        return;
    }
    StatementScope scope(connection_->upsert.get());
    BindText(connection_->upsert.get(), 1, key);
    BindText(connection_->upsert.get(), 2, kind);
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(connection_->upsert.get(), 3, *number);
    } else {
        BindText(connection_->upsert.get(), 3, std::get<std::string_view>(value));
    }
    Finish(key, connection_->upsert.get());
}

bool PreferenceStore::CanWrite(std::string_view key, sqlite3_stmt* statement) {
    if (!statement) {
        ReportWriteFailure(key, "the profile database is not available");
        return false;
    }
    // A failed statement may have rolled back the whole transaction; writing on would commit
    // the rest of the batch piece by piece.
    if (batchDepth_ > 0 && sqlite3_get_autocommit(connection_->profile.db.get())) {
        ReportWriteFailure(key, "the batch it belongs to was already rolled back");
        return false;
    }
    return true;
}

void PreferenceStore::Finish(std::string_view key, sqlite3_stmt* statement) {
    // Neither the upsert nor the delete returns rows, so SQLITE_DONE is the one successful result.
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportWriteFailure(key, sqlite3_errmsg(connection_->profile.db.get()));
    }
}

void PreferenceStore::ReportWriteFailure(std::string_view key, const std::string& why) {
    ++writeFailures_;
    std::string failure = fmt::format("could not save preference '{}': {}", key, why);
    // Inside a batch the first failure speaks for the whole batch, once, when it ends.
    if (batchDepth_ == 0) {
        log::Error("{}", failure);
    } else if (!batchFailure_) {
        batchFailure_ = std::move(failure);
    }
}

// If `writes` throws, Commit is skipped and the Batch destructor rolls the savepoint back during
// unwinding.
bool PreferenceStore::RunAtomically(const std::function<void()>& writes) {
    Batch batch(*this);
    writes();
    return batch.Commit();
}

PreferenceStore::Batch::Batch(PreferenceStore& store)
    : store_(store), failuresAtStart_(store.writeFailures_), outermost_(store.batchDepth_ == 0) {
    sqlite3* db = store_.connection_->profile.db.get();
    // An outer batch whose transaction SQLite already rolled back: a savepoint now would open a
    // new transaction and commit this batch's writes on their own.
    bool outerLost = !outermost_ && db && sqlite3_get_autocommit(db);
    // Counted even if the savepoint fails: writes then refuse to run rather than commit one by one.
    ++store_.batchDepth_;
    SqliteError error{SQLITE_ERROR, "the profile database is not available"};
    if (outerLost) {
        error.message = "the batch it belongs to was already rolled back";
    }
    savepointOpen_ =
        db && !outerLost && Execute(db, outermost_ ? kBeginOuterBatch : kBeginBatch, error);
    if (!savepointOpen_) {
        // Counts as a failed write, so an outer batch this one was meant to join discards too;
        // its writes then fail quietly, and the batch's end says why, once.
        ++store_.writeFailures_;
        if (!store_.batchFailure_) {
            store_.batchFailure_ = "cannot start a batch of preferences: " + error.message;
        }
    }
}

PreferenceStore::Batch::~Batch() {
    if (!ended_) {
        End(false);
    }
}

// A batch ends once, so a second call returns false without touching the database.
bool PreferenceStore::Batch::Commit() {
    return !ended_ && End(true);
}

bool PreferenceStore::Batch::End(bool commit) {
    ended_ = true;
    bool kept = savepointOpen_ && Close(commit && store_.writeFailures_ == failuresAtStart_);
    --store_.batchDepth_;
    if (outermost_ && store_.batchFailure_) {
        log::Error("{}; the whole batch was discarded", *store_.batchFailure_);
        store_.batchFailure_.reset();
    }
    return kept;
}

bool PreferenceStore::Batch::Close(bool commit) {
    sqlite3* db = store_.connection_->profile.db.get();
    SqliteError error;
    if (commit) {
        if (Execute(db, outermost_ ? kCommitOuterBatch : kCommitBatch, error)) {
            return true;
        }
        if (!store_.batchFailure_) {
            store_.batchFailure_ = "a batch of preferences could not be saved: " + error.message;
        }
    }
    // After some errors SQLite has already rolled the whole transaction back by itself.
    bool undone = sqlite3_get_autocommit(db) ||
                  (outermost_ ? Execute(db, kUndoOuterBatch, error)
                              : Execute(db, kUndoBatch, error) && Execute(db, kCommitBatch, error));
    if (!undone) {
        log::Error("could not discard a batch of preferences: {}", error.message);
    }
    return false;
}

}  // namespace fg
