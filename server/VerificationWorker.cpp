/*
 * Claims pending submissions from a shared database, plays them and writes their verdicts. Each
 * Work thread claims one run at a time and gives it back when the store fails, while a single
 * Listen thread waits for posts, wakes the others, reports the worker and sweeps old replays.
 * mutex_ guards the counters and stopping_ and is let go around database calls and playing. The
 * destructor joins the threads before it removes the worker's line.
 */
#include "server/VerificationWorker.h"

#include "platform/util/Log.h"
#include "server/Store.h"
#include "server/Verdicts.h"

#include <fmt/format.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>

namespace fg::server {
namespace {

// A worker that found nothing free looks again this often even when no post woke it: a lease
// of a dead worker expires without a post.
constexpr std::chrono::seconds kIdleLook{1};
// Work and Listen both wait this long after a StoreError, so that a failing database is not asked
// in a tight loop.
constexpr std::chrono::seconds kRetryAfterFailure{1};

}  // namespace

std::string NewWorkerName() {
    // One byte more than gethostname may fill stays zero, so the name is terminated even if it was
    // cut short.
    std::array<char, HOST_NAME_MAX + 1> host{};
    if (gethostname(host.data(), host.size() - 1) != 0)
        host = {'?'};
    std::uint32_t random = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random);
    // The random part tells apart processes with the same host name and pid, as containers can
    // have. Host node1, pid 4211 and random 255 give node1:4211:000000ff.
    return fmt::format("{}:{}:{:08x}", host.data(), getpid(), random);
}

VerificationWorker::VerificationWorker(SubmissionStore& store, SubmissionClaims& claims,
                                       Verifier verifier, Config config)
    : store_(store), claims_(claims), verifier_(std::move(verifier)), config_(std::move(config)) {
    config_.threads = std::max<std::size_t>(config_.threads, 1);
    // The listener comes on top of the configured threads: 2 threads to play make 3 in all.
    threads_.emplace_back([this] { Listen(); });
    for (std::size_t i = 0; i < config_.threads; ++i)
        threads_.emplace_back([this] { Work(); });
}

VerificationWorker::~VerificationWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    try {
        // Only after the joins, since a listener still running could report the worker again and
        // bring its line back. The error is caught because a destructor must not throw.
        claims_.RemoveWorker(config_.name);
    } catch (const StoreError& error) {
        log::Warn("verification: cannot remove this worker's line: {}", error.what());
    }
}

// Only stopping ends the wait early; a wake-up for a post goes back to sleep for the rest of the
// time.
bool VerificationWorker::Pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds time) {
    return !wake_.wait_for(lock, time, [this] { return stopping_; });
}

void VerificationWorker::Work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Noted before the claim, so that a post heard between an empty claim and the wait is not
        // slept through. If it was 7 and is 8 by then, the wait below ends at once and the thread
        // claims again.
        std::uint64_t postsBefore = posts_;
        lock.unlock();
        std::optional<ClaimedSubmission> claim;
        bool ok = true;
        try {
            claim = claims_.Claim(config_.name, config_.lease);
        } catch (const StoreError& error) {
            log::Error("verification: cannot take a pending run: {}", error.what());
            ok = false;
        }
        if (claim)
            ok = Play(*claim);
        lock.lock();
        if (!ok) {
            Pause(lock, kRetryAfterFailure);
        } else if (!claim) {
            wake_.wait_for(lock, kIdleLook, [&] { return stopping_ || posts_ != postsBefore; });
        }
    }
}

bool VerificationWorker::Play(const ClaimedSubmission& claim) {
    SubmissionVerdict verdict;
    try {
        std::optional<Submission> submission = store_.FindSubmission(claim.id);
        // The run may have been decided since it was claimed, for example by a worker that held it
        // under an earlier lease; there is nothing left to write.
        if (!submission || submission->state != Submission::State::Pending)
            return true;
        // The count includes this claim: with a maximum of 3, claims 1 to 3 are played, and the
        // fourth is rejected and logged as taken 3 times.
        if (claim.attempts > kMaxAttempts) {
            log::Error(
                "verification: submission {} was taken {} times without a verdict; "
                "rejected unplayed",
                claim.id, claim.attempts - 1);
            verdict = {false, "the server could not play the run again"};
        } else {
            verdict = PlayForVerdict(verifier_, *submission);
        }
        store_.Decide(claim.id, verdict, NowMilliseconds());
    } catch (const StoreError& error) {
        // No verdict (the database failed, or the assets are incomplete): another worker may
        // take the run at once; if the database cannot hear that, the lease runs out.
        log::Error("verification: submission {}: {}", claim.id, error.what());
        // A second StoreError must not leave this handler: nothing in Work would catch it, and the
        // process would end.
        try {
            claims_.Release(claim.id, config_.name);
        } catch (const StoreError&) {
        }
        return false;
    }
    std::lock_guard lock(mutex_);
    (verdict.verified ? verified_ : rejected_)++;
    return true;
}

void VerificationWorker::Report() {
    WorkerReport report;
    {
        // Copied under the lock so that the slower database call below runs without it.
        std::lock_guard lock(mutex_);
        report = {config_.name, static_cast<int>(config_.threads), verified_, rejected_};
    }
    try {
        if (config_.canPlay())
            claims_.ReportWorker(report);
        else
            claims_.RemoveWorker(config_.name);
    } catch (const StoreError& error) {
        log::Error("verification: cannot report this worker: {}", error.what());
    }
}

void VerificationWorker::ForgetOldReplays() {
    ForgetReplaysPast(store_, config_.keepReplays);
}

void VerificationWorker::Listen() {
    using Clock = std::chrono::steady_clock;
    // Both times start at the clock's zero, so the first pass reports and sweeps at once instead
    // of after a full interval.
    Clock::time_point nextReport{}, nextSweep{};
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        if (Clock::now() >= nextReport) {
            Report();
            nextReport = Clock::now() + kWorkerReportEvery;
        }
        if (Clock::now() >= nextSweep) {
            ForgetOldReplays();
            nextSweep = Clock::now() + std::chrono::minutes(1);
        }
        bool posted = false, failed = false;
        try {
            // Short, so that a stop is not kept waiting.
            posted = claims_.AwaitPost(std::chrono::milliseconds(250));
        } catch (const StoreError& error) {
            log::Error("verification: {}", error.what());
            failed = true;
        }
        lock.lock();
        if (posted) {
            // Raised under mutex_, so that a worker about to wait either sees the new count or
            // gets the wake-up. All are woken, and those that find nothing to claim wait again.
            ++posts_;
            wake_.notify_all();
        }
        if (failed)
            Pause(lock, kRetryAfterFailure);
    }
}

}  // namespace fg::server
