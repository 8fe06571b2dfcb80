#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fg::server {

struct Submission;

// What a score post says its run ended with.
struct RunClaim {
    std::int32_t score = 0;
    std::int32_t wave = 0;
    std::string hero;
};

struct RunVerifierLimits {
    std::size_t maxReplayBytes = 16 << 20;  // inflated
    std::size_t maxFrames = 500'000;        // world frames: over two hours at 60 a second
};

struct RunVerdict {
    bool verified = false;
    std::string reason;  // why not, for the log
    long frames = 0;     // frames played
};

// Plays the compressed replay with this build's own game code and checks that its run ends in
// game over with the claimed score, wave and hero. Safe to call from several threads at once.
RunVerdict VerifyRun(std::span<const std::uint8_t> compressedReplay, const RunClaim& claim,
                     const RunVerifierLimits& limits = {});

// VerifyRun for a stored submission, its verdict logged.
bool PlaySubmission(const Submission& submission);

}  // namespace fg::server
