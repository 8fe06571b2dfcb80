#pragma once

#include "server/SubmissionClaims.h"
#include "server/SubmissionStore.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fg::server {

// Verification in a process of its own (`floeguard-server verify`): its threads take pending
// submissions from the shared database under a lease, play them and write the verdicts as the
// serving process's own queue does. Any number of workers on any number of machines share the
// pending submissions; one that dies leaves its runs to the others once their leases expire.
class VerificationWorker {
  public:
    using Verifier = std::function<SubmissionVerdict(const Submission&)>;
    struct Config {
        std::string name;  // unique among the workers of a database
        std::size_t threads = 2;
        // Far longer than a run takes to play: another worker takes the run only after it.
        std::chrono::milliseconds lease{std::chrono::seconds(60)};
        // Decided replays are dropped after this long; zero keeps them for good.
        std::chrono::seconds keepReplays{0};
        // False while the worker cannot play runs (its assets are incomplete): it then stops
        // saying it is alive, so that the serving processes' health tells.
        std::function<bool()> canPlay = [] { return true; };
    };
    // A run whose lease was taken this many times without a verdict killed or stalled every
    // worker that took it: it is rejected instead of played again.
    static constexpr int kMaxAttempts = 3;

    VerificationWorker(SubmissionStore& store, SubmissionClaims& claims, Verifier verifier,
                       Config config);
    // Lets the runs being played finish and be decided, then leaves.
    ~VerificationWorker();
    VerificationWorker(const VerificationWorker&) = delete;
    VerificationWorker& operator=(const VerificationWorker&) = delete;

  private:
    void Work();
    // Wakes the workers when a run is posted, and reports this worker alive.
    void Listen();
    void Report();
    void ForgetOldReplays();
    // Blocks up to `time` or until stopping; false once stopping.
    bool Pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds time);
    // Plays and decides one claimed run; false when the store failed.
    bool Play(const ClaimedSubmission& claim);

    SubmissionStore& store_;
    SubmissionClaims& claims_;
    Verifier verifier_;
    Config config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t posts_ = 0;  // posts heard of: a worker that found nothing waits for the next
    bool stopping_ = false;
    std::int64_t verified_ = 0, rejected_ = 0;
    std::vector<std::thread> threads_;
};

// host:pid:random, unique across the machines that share a database.
std::string NewWorkerName();

}  // namespace fg::server
