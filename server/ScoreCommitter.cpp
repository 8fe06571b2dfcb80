/*
 * Groups waiting score posts into single store calls and answers each through its callback. Submit
 * queues a post and wakes a thread; Run moves up to maxGroup_ posts out under the mutex, then
 * commits them unlocked so that new posts can queue meanwhile.
 */
#include "server/ScoreCommitter.h"

#include "platform/util/Log.h"

#include <algorithm>

namespace fg::server {

ScoreCommitter::ScoreCommitter(Store& store, std::size_t maxGroup)
    : store_(store), maxGroup_(std::max<std::size_t>(maxGroup, 1)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(store.ConcurrentCommits(), 1); ++i)
        threads_.emplace_back([this] { Run(); });
}

ScoreCommitter::~ScoreCommitter() {
    {
        // Set under the mutex, so a thread about to sleep cannot miss it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void ScoreCommitter::Submit(ScorePost post, Done done) {
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace_back(std::move(post), std::move(done));
    }
    wake_.notify_one();
}

void ScoreCommitter::Drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since posts taken by a thread may still be unanswered.
    answered_.wait(lock, [&] { return waiting_.empty() && committing_ == 0; });
}

void ScoreCommitter::Run() {
    std::vector<std::pair<ScorePost, Done>> group;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Only reached empty when stopping, so the queue is worked off before a thread ends.
        if (waiting_.empty())
            return;
        const std::size_t taken = std::min(waiting_.size(), maxGroup_);
        group.assign(std::make_move_iterator(waiting_.begin()),
                     std::make_move_iterator(waiting_.begin() + static_cast<long>(taken)));
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(taken));
        // Counted before unlocking, or Drain could return while this group is unanswered.
        ++committing_;
        lock.unlock();
        Commit(group);
        group.clear();
        lock.lock();
        --committing_;
        answered_.notify_all();
    }
}

void ScoreCommitter::Commit(std::vector<std::pair<ScorePost, Done>>& group) {
    std::vector<ScorePost> posts;
    posts.reserve(group.size());
    for (auto& [post, done] : group)
        posts.push_back(std::move(post));
    std::vector<SubmitResult> results;
    try {
        results = store_.SubmitScores(posts);
    } catch (const StoreError& error) {
        log::Error("database: {} ({} score posts not stored)", error.what(), group.size());
        for (auto& [post, done] : group)
            done(std::nullopt);
        return;
    }
    // Relies on the store returning one result per post, in the same order.
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i].second(std::move(results[i]));
}

}  // namespace fg::server
