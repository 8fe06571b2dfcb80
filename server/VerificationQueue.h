#pragma once

#include "server/FairQueue.h"
#include "server/SubmissionStore.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fg::server {

struct VerificationStats {
    std::size_t queued = 0;     // waiting in memory for a worker
    std::size_t playing = 0;    // being played now
    std::size_t capacity = 0;   // of the in-memory queue
    bool backlog = false;       // pending submissions wait in the store beyond the queue
    std::int64_t verified = 0;  // since this process started
    std::int64_t rejected = 0;
    double meanSecondsToVerdict = 0;  // post to verdict, over this process's verdicts
};

// Plays submitted runs on a fixed number of worker threads, away from the request threads.
// Client addresses, and the players of each, take turns at the workers (FairQueue).
// The queue holds ids only and has a cap: a post that finds it full stays pending in the
// store, and the workers fetch it once the queue has room, as they do after a restart.
class VerificationQueue {
  public:
    // Verified when the submission's replay shows its claimed result.
    using Verifier = std::function<SubmissionVerdict(const Submission&)>;
    struct Config {
        std::size_t workers = 2;
        std::size_t capacity = 256;
        // Decided replays are dropped after this long; zero keeps them for good.
        std::chrono::seconds keepReplays{0};
    };

    VerificationQueue(SubmissionStore& store, Verifier verifier, Config config,
                      std::function<void(const std::string& board)> onVerified);
    ~VerificationQueue();
    VerificationQueue(const VerificationQueue&) = delete;
    VerificationQueue& operator=(const VerificationQueue&) = delete;

    // Never waits: a full queue leaves the submission for later.
    void Enqueue(std::int64_t id, const std::string& playerId, const std::string& address);
    VerificationStats Stats();

  private:
    void Work();
    // Takes the next id, refilling from the store when the queue ran dry with a backlog.
    bool Next(std::unique_lock<std::mutex>& lock, std::int64_t& id);
    void Refill(std::unique_lock<std::mutex>& lock);
    // False when the store failed and the submission stays pending.
    bool Play(std::int64_t id);
    void ForgetOldReplays();

    SubmissionStore& store_;
    Verifier verifier_;
    Config config_;
    std::function<void(const std::string&)> onVerified_;
    std::mutex mutex_;
    std::condition_variable work_;
    FairQueue queue_;
    std::set<std::int64_t> known_;  // queued or playing: never queued twice
    bool backlog_ = true;           // a fresh start first looks for what was left pending
    bool refilling_ = false;
    std::uint64_t overflows_ = 0;  // posts that found the queue full
    bool stopping_ = false;
    std::size_t playing_ = 0;
    std::int64_t verified_ = 0, rejected_ = 0;
    double secondsToVerdict_ = 0;
    std::chrono::steady_clock::time_point lastSweep_{};
    std::vector<std::thread> threads_;
};

}  // namespace fg::server
