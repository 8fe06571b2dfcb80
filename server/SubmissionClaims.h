#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace fg::server {

// How often a worker says it is alive, and how long the serving processes count it as alive
// after that: three reports missed and it is gone.
inline constexpr std::chrono::seconds kWorkerReportEvery{5};
inline constexpr std::chrono::seconds kWorkerLiveWindow{15};

// A pending submission a verification worker has taken for the length of its lease.
struct ClaimedSubmission {
    std::int64_t id = 0;
    int attempts = 0;  // leases taken on it so far, this one included
};

// A worker's line in the database, renewed while it can play runs.
struct WorkerReport {
    std::string worker;  // host, process and a random part: unique across machines
    int threads = 0;
    std::int64_t verified = 0;
    std::int64_t rejected = 0;
};

// What the serving processes see of the workers.
struct WorkersSeen {
    std::int64_t live = 0;             // reported within the window asked for
    std::int64_t pending = 0;          // submissions waiting for a verdict
    std::int64_t oldestPendingAt = 0;  // its post time in milliseconds; 0 when none waits
};

// Verification by worker processes that share the database: each takes pending submissions
// under a lease that expires, so a submission whose worker died is taken up again by another.
// Times are the database's clock, so workers on machines whose clocks differ agree on leases.
// Every method is safe to call from several threads at once and throws StoreError on failure.
class SubmissionClaims {
  public:
    virtual ~SubmissionClaims() = default;

    // The next pending submission whose lease is free, taken for `lease`: addresses take turns,
    // then the players of each address, then the oldest first. Nothing when none is free.
    virtual std::optional<ClaimedSubmission> Claim(const std::string& worker,
                                                   std::chrono::milliseconds lease) = 0;
    // Gives a claim back undecided, so that another worker may take it at once.
    virtual void Release(std::int64_t id, const std::string& worker) = 0;
    // Waits up to `timeout` for a post of a submission; false when none came.
    virtual bool AwaitPost(std::chrono::milliseconds timeout) = 0;

    virtual void ReportWorker(const WorkerReport& report) = 0;
    virtual void RemoveWorker(const std::string& worker) = 0;
    virtual WorkersSeen SeeWorkers(std::chrono::milliseconds window) = 0;
};

}  // namespace fg::server
