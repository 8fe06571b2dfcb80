#include "platform/prefs/PreferenceStore.h"

#include <fmt/core.h>

#include <bit>
#include <cstdlib>
#include <limits>
#include <utility>

namespace fg {

namespace {

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kSelectAnyKind = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A savepoint outside any transaction opens one; nested savepoints give nested batches.
constexpr const char* kBeginBatch = "SAVEPOINT batch";
constexpr const char* kCommitBatch = "RELEASE batch";
constexpr const char* kUndoBatch = "ROLLBACK TO batch";

// An empty string_view may carry a null pointer, which sqlite3_bind_text would store as NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& directory)
    : PreferenceStore(OpenProfileDatabase(directory)) {}

PreferenceStore PreferenceStore::OpenDefault() {
    std::optional<std::filesystem::path> directory =
        DefaultProfileDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!directory) {
        fmt::print(stderr,
                   "floeguard: neither XDG_DATA_HOME nor HOME is set, so there is no place for "
                   "the profile; settings and progress will not be saved this session\n");
        return OpenInMemory();
    }
    return PreferenceStore(*directory);
}

PreferenceStore PreferenceStore::OpenInMemory() {
    return PreferenceStore(OpenMemoryProfileDatabase());
}

PreferenceStore::PreferenceStore(ProfileDatabase profile) : profile_(std::move(profile)) {
    if (!profile_.db) {
        return;
    }
    SqliteError error;
    select_ = Prepare(profile_.db.get(), kSelect, error);
    selectAnyKind_ = Prepare(profile_.db.get(), kSelectAnyKind, error);
    upsert_ = Prepare(profile_.db.get(), kUpsert, error);
    if (!select_ || !selectAnyKind_ || !upsert_) {
        fmt::print(stderr, "floeguard: cannot prepare profile queries: {}\n", error.message);
    }
}

PreferenceStore::~PreferenceStore() = default;

std::optional<std::int64_t> PreferenceStore::ReadInteger(std::string_view key,
                                                         const char* kind) const {
    if (!select_) {
        return std::nullopt;
    }
    StatementScope scope(select_.get());
    BindText(select_.get(), 1, key);
    BindText(select_.get(), 2, kind);
    if (sqlite3_step(select_.get()) != SQLITE_ROW ||
        sqlite3_column_type(select_.get(), 0) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(select_.get(), 0);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    std::optional<std::int64_t> stored = ReadInteger(key, kInt);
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
    return std::bit_cast<float>(static_cast<std::uint32_t>(*stored));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    if (!select_) {
        return std::string(fallback);
    }
    StatementScope scope(select_.get());
    BindText(select_.get(), 1, key);
    BindText(select_.get(), 2, kString);
    if (sqlite3_step(select_.get()) != SQLITE_ROW ||
        sqlite3_column_type(select_.get(), 0) != SQLITE_TEXT) {
        return std::string(fallback);
    }
    const unsigned char* text = sqlite3_column_text(select_.get(), 0);
    int size = sqlite3_column_bytes(select_.get(), 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (!selectAnyKind_) {
        return false;
    }
    StatementScope scope(selectAnyKind_.get());
    BindText(selectAnyKind_.get(), 1, key);
    return sqlite3_step(selectAnyKind_.get()) == SQLITE_ROW;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Write(key, kInt, std::int64_t{value});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, kFloat, std::int64_t{std::bit_cast<std::uint32_t>(value)});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, kString, value);
}

void PreferenceStore::Write(std::string_view key, const char* kind,
                            std::variant<std::int64_t, std::string_view> value) {
    if (!upsert_) {
        ReportWriteFailure(key, "the profile database is not available");
        return;
    }
    // A failed statement may have rolled back the whole transaction; writing on would commit
    // the rest of the batch piece by piece.
    if (batchDepth_ > 0 && sqlite3_get_autocommit(profile_.db.get())) {
        ReportWriteFailure(key, "the batch it belongs to was already rolled back");
        return;
    }
    StatementScope scope(upsert_.get());
    BindText(upsert_.get(), 1, key);
    BindText(upsert_.get(), 2, kind);
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(upsert_.get(), 3, *number);
    } else {
        BindText(upsert_.get(), 3, std::get<std::string_view>(value));
    }
    if (sqlite3_step(upsert_.get()) != SQLITE_DONE) {
        ReportWriteFailure(key, sqlite3_errmsg(profile_.db.get()));
    }
}

void PreferenceStore::ReportWriteFailure(std::string_view key, const std::string& why) {
    ++writeFailures_;
    fmt::print(stderr, "floeguard: could not save preference '{}': {}\n", key, why);
}

bool PreferenceStore::RunAtomically(const std::function<void()>& writes) {
    Batch batch(*this);
    writes();
    return batch.Commit();
}

PreferenceStore::Batch::Batch(PreferenceStore& store)
    : store_(store), failuresAtStart_(store.writeFailures_) {
    // Counted even if the savepoint fails: writes then refuse to run rather than commit one by one.
    ++store_.batchDepth_;
    SqliteError error;
    savepointOpen_ = store_.profile_.db && Execute(store_.profile_.db.get(), kBeginBatch, error);
    if (!savepointOpen_) {
        fmt::print(stderr, "floeguard: cannot start a batch of preferences: {}\n", error.message);
    }
}

PreferenceStore::Batch::~Batch() {
    if (!ended_) {
        End(false);
    }
}

bool PreferenceStore::Batch::Commit() { return !ended_ && End(true); }

bool PreferenceStore::Batch::End(bool commit) {
    ended_ = true;
    --store_.batchDepth_;
    if (!savepointOpen_) {
        return false;
    }
    if (commit && store_.writeFailures_ != failuresAtStart_) {
        fmt::print(stderr, "floeguard: a batch of preferences was discarded: one write failed\n");
        commit = false;
    }
    sqlite3* db = store_.profile_.db.get();
    SqliteError error;
    if (commit) {
        if (Execute(db, kCommitBatch, error)) {
            return true;
        }
        fmt::print(stderr, "floeguard: a batch of preferences could not be saved: {}\n",
                   error.message);
    }
    // After some errors SQLite has already rolled the whole transaction back by itself.
    if (!sqlite3_get_autocommit(db) &&
        !(Execute(db, kUndoBatch, error) && Execute(db, kCommitBatch, error))) {
        fmt::print(stderr, "floeguard: could not discard a batch of preferences: {}\n",
                   error.message);
    }
    return false;
}

}  // namespace fg
