#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3_stmt;

namespace fg {

struct ProfileDatabase;

// The player's saved settings and progress: string keys mapped to an int, a float or a string.
// A write outside a Batch is committed and durable before the call returns; every read sees all
// earlier writes. A read of a missing key, or of a key stored with another type, gives the
// caller's default. Failures never throw: they are reported on stderr.
// Used from the game thread only.
class PreferenceStore {
  public:
    class Batch;

    // Opens <directory>/profile.db (the game's --profile DIR), creating both if missing. A damaged
    // file is moved aside and a fresh profile started; if nothing can be written to disk the
    // store keeps its values in memory for this session.
    explicit PreferenceStore(const std::filesystem::path& directory);
    // The per-user profile in $XDG_DATA_HOME/PROGRAM (or ~/.local/share/PROGRAM).
    static PreferenceStore OpenDefault(std::string_view program);
    // Values last until the store is destroyed; nothing touches the disk.
    static PreferenceStore OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key, int fallback) const;
    float GetFloat(std::string_view key, float fallback) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    // Stored as its bit pattern, so every float (NaN payloads and -0 included) reads back exact.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Removing a missing key is not an error.
    void DeleteKey(std::string_view key);

    // Runs `writes` inside a Batch and commits it; an exception leaves nothing of it stored and
    // propagates. Returns whether the writes were stored.
    bool RunAtomically(const std::function<void()>& writes);

    bool IsPersistent() const { return !File().empty(); }
    // The database file; empty for an in-memory store.
    const std::filesystem::path& File() const;
    // Where a damaged profile found at start-up was moved, so the game can tell the player.
    const std::optional<std::filesystem::path>& MovedAside() const;

  private:
    // The open database and its prepared statements, so that SQLite stays out of this header.
    struct Connection;

    explicit PreferenceStore(ProfileDatabase&& profile);

    std::optional<std::int64_t> ReadInteger(std::string_view key, const char* kind) const;
    void Write(std::string_view key, const char* kind,
               std::variant<std::int64_t, std::string_view> value);
    // Whether a change to `key` may run now; reports why not.
    bool CanWrite(std::string_view key, sqlite3_stmt* statement);
    // Steps a bound change and reports a failure.
    void Finish(std::string_view key, sqlite3_stmt* statement);
    // Binds `key` and `kind` to the select and steps it; true when a value of `kind` stored in
    // the SQLite storage class `storageClass` is now the current row.
    bool StepSelect(std::string_view key, const char* kind, int storageClass) const;
    void ReportWriteFailure(std::string_view key, const std::string& why);

    std::unique_ptr<Connection> connection_;
    int batchDepth_ = 0;
    // Counts failed writes and batches that could not start; a batch that saw one rolls back
    // instead of storing a partial set.
    std::uint64_t writeFailures_ = 0;
    // The first failure inside the open batches, said once when the outermost one ends.
    std::optional<std::string> batchFailure_;
};

// All writes made while a Batch is open commit together when Commit() succeeds, or not at all:
// destroying the batch uncommitted (an exception, an early return) discards them, and so does the
// process dying first. Reads inside the batch see its writes. A batch opened while another is
// open joins it: its writes are stored only when the outermost batch commits, and abandoning it
// discards just its own writes. Batches must end in reverse order of opening. The outermost batch
// holds the profile's write lock from its start, so another copy of the game on the same profile
// waits for it (up to the busy timeout) and reads what it stored. A batch that cannot be stored
// says so in one line, when it ends.
class PreferenceStore::Batch {
  public:
    explicit Batch(PreferenceStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // False if the batch could not be stored (then none of it is; the reason is on stderr).
    bool Commit();

  private:
    // Ends the batch, commits it when asked and nothing in it failed; returns whether its writes
    // were kept.
    bool End(bool commit);
    // Commits or rolls back this batch's transaction or savepoint.
    bool Close(bool commit);

    PreferenceStore& store_;
    std::uint64_t failuresAtStart_;
    bool outermost_;
    bool savepointOpen_ = false;
    bool ended_ = false;
};

}  // namespace fg
