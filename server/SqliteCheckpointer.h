#pragma once

#include "platform/prefs/Sqlite.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fg::server {

// Copies a WAL database's log back into its file on a thread and a connection of its own. By
// default SQLite does this inside the commit that fills the log past 1000 pages, so one post in
// a few hundred waited for the copy and a second flush besides its own. Attached to the writing
// connection, this takes that over: the commit only wakes the thread. Should the log grow far
// past the mark all the same (the copy falling behind), the commit copies it itself, as SQLite
// would, so the log stays bounded.
class SqliteCheckpointer {
  public:
    // Installs itself on `writer`, a connection to the database at `path`.
    SqliteCheckpointer(sqlite3* writer, std::string path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // SQLite's default mark, and the bound past which a commit copies the log itself.
    static constexpr int kWakePages = 1000;
    static constexpr int kCopyInCommitPages = 16 * kWakePages;

  private:
    static int OnCommit(void* self, sqlite3* writer, const char* database, int pages);
    void Run();
    void Checkpoint();

    const std::string path_;
    SqliteConnection connection_;  // the thread's own, opened on first use
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    bool failing_ = false;
    std::thread thread_;
};

}  // namespace fg::server
