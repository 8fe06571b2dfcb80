#pragma once

#include "server/SubmissionStore.h"

#include <chrono>
#include <cstdint>
#include <functional>

// What the in-process verification queue and the verification workers do alike with a run.
namespace fg::server {

// The wall clock in milliseconds, as submissions' times are stored.
std::int64_t NowMilliseconds();

// The verifier's verdict on `submission`. A StoreError (no verdict: the run stays pending) goes
// on to the caller; anything else the game code throws proves nothing of the run and rejects it.
SubmissionVerdict PlayForVerdict(
    const std::function<SubmissionVerdict(const Submission&)>& verifier,
    const Submission& submission);

// Drops the replays decided more than `keep` ago (0 keeps them for good); a failure is logged.
void ForgetReplaysPast(SubmissionStore& store, std::chrono::seconds keep);

}  // namespace fg::server
