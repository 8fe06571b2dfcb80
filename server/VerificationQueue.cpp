/*
 * Hands pending submission ids to worker threads, which play each run, store its verdict and then
 * report a verified one through onVerified_. Work loops over Next, which pops an id, refills from
 * the store when memory is empty and a backlog is flagged, or sleeps on work_. Runs are played and
 * the store is called without mutex_, so posts are not held up. The store remains the record of
 * what is pending; backlog_ alone is enough to find again what a full queue or a failed store left
 * there.
 */
#include "server/VerificationQueue.h"

#include "platform/util/Log.h"
#include "server/Store.h"
#include "server/Verdicts.h"

namespace fg::server {

VerificationQueue::VerificationQueue(SubmissionStore& store, Verifier verifier, Config config,
                                     std::function<void(const std::string&)> onVerified)
    : store_(store),
      verifier_(std::move(verifier)),
      config_(config),
      onVerified_(std::move(onVerified)) {
    config_.workers = std::max<std::size_t>(config_.workers, 1);
    config_.capacity = std::max<std::size_t>(config_.capacity, 1);
    // The threads start last, when the fields they use are set.
    for (std::size_t i = 0; i < config_.workers; ++i)
        threads_.emplace_back([this] { Work(); });
}

VerificationQueue::~VerificationQueue() {
    {
        // Set under the mutex, or a worker that has just checked stopping_ and is about to wait
        // could miss the wake-up and never be joined.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void VerificationQueue::Enqueue(std::int64_t id, const std::string& playerId,
                                const std::string& address) {
    {
        std::lock_guard lock(mutex_);
        // A refill may have read this submission from the store before its post got here.
        if (known_.contains(id))
            return;
        if (queue_.size() >= config_.capacity) {
            backlog_ = true;
            ++overflows_;
            return;
        }
        queue_.Push(id, playerId, address);
        known_.insert(id);
    }
    work_.notify_one();
}

VerificationStats VerificationQueue::Stats() {
    std::lock_guard lock(mutex_);
    std::int64_t decided = verified_ + rejected_;
    return {queue_.size(),
            playing_,
            config_.capacity,
            backlog_,
            verified_,
            rejected_,
            decided > 0 ? secondsToVerdict_ / static_cast<double>(decided) : 0.0};
}

void VerificationQueue::Refill(std::unique_lock<std::mutex>& lock) {
    // The lock is let go during the read; this flag keeps other workers from starting the same
    // read, and they wait in Next.
    refilling_ = true;
    // With capacity 256, an empty queue and 3 runs being played, the room is 256 and the limit
    // 259, so 256 new ids can come even when those three are the oldest.
    std::size_t room = config_.capacity - queue_.size();
    // Ids being played are still pending in the store: ask for enough to skip past them.
    std::size_t limit = room + known_.size();
    std::uint64_t overflowsBefore = overflows_;
    lock.unlock();
    std::vector<PendingSubmission> ids;
    bool failed = false;
    try {
        ids = store_.PendingSubmissions(0, limit);
    } catch (const StoreError& error) {
        log::Error("verification: cannot read pending submissions: {}", error.what());
        failed = true;
    }
    lock.lock();
    refilling_ = false;
    std::size_t added = 0;
    for (const PendingSubmission& pending : ids) {
        if (queue_.size() >= config_.capacity)
            break;
        if (known_.insert(pending.id).second) {
            queue_.Push(pending.id, pending.playerId, pending.address);
            ++added;
        }
    }
    // Everything pending fitted: until the next full queue there is nothing in the store. A
    // post that found the queue full while the store was read may not be among the ids.
    backlog_ = failed || ids.size() >= limit || overflows_ != overflowsBefore;
    if (failed && queue_.empty()) {
        // A failing store is retried a little later instead of in a tight loop.
        work_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
    }
    if (added > 0)
        work_.notify_all();
}

// Enters and returns with the lock held, though Refill and the wait let it go in between, so each
// turn checks everything afresh. Stopping comes first: ids still queued are left pending in the
// store.
bool VerificationQueue::Next(std::unique_lock<std::mutex>& lock, std::int64_t& id) {
    for (;;) {
        if (stopping_)
            return false;
        if (auto next = queue_.Pop()) {
            id = *next;
            return true;
        }
        if (backlog_ && !refilling_) {
            Refill(lock);
            continue;
        }
        work_.wait(lock);
    }
}

bool VerificationQueue::Play(std::int64_t id) {
    SubmissionVerdict verdict;
    std::optional<Submission> submission;
    try {
        submission = store_.FindSubmission(id);
        // A refill can read an id just before its verdict is written and queue it again once it
        // has left known_; such a repeat ends here.
        if (!submission || submission->state != Submission::State::Pending)
            return true;
        verdict = PlayForVerdict(verifier_, *submission);
        store_.Decide(id, verdict, NowMilliseconds());
    } catch (const StoreError& error) {
        // Still pending in the store: a later refill tries it again.
        log::Error("verification: submission {}: {}", id, error.what());
        std::lock_guard lock(mutex_);
        backlog_ = true;
        return false;
    }
    // Comes after Decide, so that a listener reading the board finds the new entry, and runs
    // without mutex_.
    if (verdict.verified && onVerified_)
        onVerified_(submission->board);
    ForgetOldReplays();
    std::lock_guard lock(mutex_);
    (verdict.verified ? verified_ : rejected_)++;
    // Counts from the post, so waiting is included: a verdict 2500 ms after it adds 2.5.
    secondsToVerdict_ += static_cast<double>(NowMilliseconds() - submission->postedAt) / 1000.0;
    return true;
}

void VerificationQueue::ForgetOldReplays() {
    if (config_.keepReplays.count() <= 0)
        return;
    {
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        if (now - lastSweep_ < std::chrono::minutes(1))
            return;
        // Set before the sweep, so that workers finishing together do not all sweep; a failed
        // sweep also waits for the next minute.
        lastSweep_ = now;
    }
    ForgetReplaysPast(store_, config_.keepReplays);
}

void VerificationQueue::Work() {
    std::unique_lock lock(mutex_);
    std::int64_t id = 0;
    while (Next(lock, id)) {
        ++playing_;
        lock.unlock();
        bool stored = Play(id);
        lock.lock();
        --playing_;
        // Kept until now because the store lists a run as pending while it plays, and a refill
        // would queue it twice. After a failure, forgetting the id is what lets a refill bring it
        // back.
        known_.erase(id);
        if (!stored) {
            // The store is failing: wait a little before the next try instead of spinning.
            work_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
        }
    }
}

}  // namespace fg::server
