/*
 * Copies SQLite's write-ahead log back into the database file, mostly on a thread and connection
 * of its own so that commits need not wait for it. The hook on the writer's connection sees the
 * log's size after a commit and either wakes the thread or, once the log has grown too far, copies
 * within the committing call. `mutex_` guards the two flags that pass between them.
 */
#include "server/SqliteCheckpointer.h"

#include "platform/util/Log.h"

namespace fg::server {

SqliteCheckpointer::SqliteCheckpointer(sqlite3* writer, std::string path)
    : path_(std::move(path)), thread_([this] { Run(); }) {
    // A connection has one such hook, shared with SQLite's automatic checkpoints, so turning those
    // on later would replace this one. The hook holds `this`, so the writer must not commit once
    // this object is gone.
    sqlite3_wal_hook(writer, &SqliteCheckpointer::OnCommit, this);
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

int SqliteCheckpointer::OnCommit(void* self, sqlite3* writer, const char* database, int pages) {
    auto& checkpointer = *static_cast<SqliteCheckpointer*>(self);
    if (pages >= kCopyInCommitPages) {
        sqlite3_wal_checkpoint_v2(writer, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= kWakePages) {
        {
            std::lock_guard lock(checkpointer.mutex_);
            checkpointer.due_ = true;
        }
        checkpointer.wake_.notify_one();
    }
    return SQLITE_OK;
}

void SqliteCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || due_; });
        if (stopping_)
            return;
        // Cleared before the copy, so a commit that arrives during it sets the flag again and gets
        // another round.
        due_ = false;
        lock.unlock();
        Checkpoint();
        lock.lock();
    }
}

void SqliteCheckpointer::Checkpoint() {
    if (!connection_) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        // Owned before `rc` is examined, since a failed open can still yield a handle.
        connection_.reset(raw);
        // A checkpoint is a no-op on a connection that has not yet found the log: a first
        // read opens it.
        SqliteError error;
        if (rc == SQLITE_OK && !Execute(raw, "SELECT COUNT(*) FROM sqlite_master", error))
            rc = error.code;
        if (rc != SQLITE_OK) {
            log::Error("sqlite: cannot open {} to copy its log back: {}", path_,
                       raw ? sqlite3_errmsg(raw) : "?");
            connection_.reset();
            return;
        }
    }
    // Passive: never waits for the writer or readers; what it cannot copy now, it copies later.
    int rc = sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                       nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && !failing_)
        log::Error("sqlite: copying the log back into {}: {}", path_,
                   sqlite3_errmsg(connection_.get()));
    failing_ = rc != SQLITE_OK && rc != SQLITE_BUSY;
}

}  // namespace fg::server
