/*
 * Turns what happens while a run is played into a verdict or a StoreError for the caller, and
 * applies the replays' keeping time to the store.
 */
#include "server/Verdicts.h"

#include "platform/util/Log.h"
#include "server/Store.h"

#include <exception>

namespace fg::server {

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SubmissionVerdict PlayForVerdict(
    const std::function<SubmissionVerdict(const Submission&)>& verifier,
    const Submission& submission) {
    try {
        return verifier(submission);
    } catch (const StoreError&) {
        // Passed on before the general handler can see it, so that a store failure does not become
        // a lasting rejection.
        throw;
    } catch (const std::exception& error) {
        log::Error("verification: submission {} failed to play: {}", submission.id, error.what());
        return {false, "the server could not play the run again"};
    }
}

void ForgetReplaysPast(SubmissionStore& store, std::chrono::seconds keep) {
    if (keep.count() <= 0)
        return;
    try {
        // With 60 seconds to keep and a clock at 1,000,000 ms, the limit is 940,000 ms.
        std::int64_t before =
            NowMilliseconds() - std::chrono::duration_cast<std::chrono::milliseconds>(keep).count();
        if (std::int64_t forgotten = store.ForgetReplays(before); forgotten > 0)
            log::Info("verification: dropped {} replays past their keeping time", forgotten);
    } catch (const StoreError& error) {
        log::Error("verification: cannot drop old replays: {}", error.what());
    }
}

}  // namespace fg::server
