#pragma once

#include "server/Store.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace fg::server {

// Score posts wait here for their commit, on threads of its own so that the threads serving
// connections never wait for the disk. Posts that arrive while a group commits form the next
// group, written in one transaction, so one disk flush acknowledges them all: the busier the
// server, the larger the groups. The store says how many groups may commit side by side.
class ScoreCommitter {
  public:
    // Called on a committer thread once the post's group is on the disk, or with nothing
    // when its commit failed (then none of the group is stored).
    using Done = std::function<void(std::optional<SubmitResult>)>;

    explicit ScoreCommitter(Store& store, std::size_t maxGroup = kMaxGroup);
    // Commits and answers what is still waiting first.
    ~ScoreCommitter();
    ScoreCommitter(const ScoreCommitter&) = delete;
    ScoreCommitter& operator=(const ScoreCommitter&) = delete;

    void Submit(ScorePost post, Done done);
    // Returns once every post submitted so far has been answered.
    void Drain();

    // Bounds one transaction, so a flood is acknowledged in steps rather than all at the end.
    static constexpr std::size_t kMaxGroup = 256;

  private:
    void Run();
    void Commit(std::vector<std::pair<ScorePost, Done>>& group);

    Store& store_;
    const std::size_t maxGroup_;
    std::mutex mutex_;
    std::condition_variable wake_, answered_;
    std::vector<std::pair<ScorePost, Done>> waiting_;
    std::size_t committing_ = 0;  // groups being committed
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace fg::server
