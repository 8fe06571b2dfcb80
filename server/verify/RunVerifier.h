#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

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

// The game's art and skeletons the verifier plays with: --assets (`flag`), FLOEGUARD_ASSETS, the
// installed ones or the build tree's. `error` says what is missing; the server does not start
// verifying without them.
struct VerifierAssets {
    std::filesystem::path root;
    std::string error;
};
VerifierAssets FindVerifierAssets(const std::filesystem::path& flag);
// What a complete root holds that `root` lacks now; empty when complete.
std::vector<std::string> MissingVerifierAssets(const std::filesystem::path& root);

// Plays the compressed replay with this build's own game code on the assets at `assets` and
// checks that its run ends in game over with the claimed score, wave and hero. Safe to call
// from several threads at once.
RunVerdict VerifyRun(std::span<const std::uint8_t> compressedReplay, const RunClaim& claim,
                     const std::filesystem::path& assets, const RunVerifierLimits& limits = {});

// VerifyRun for a stored submission, its verdict logged. While the asset root is incomplete it
// gives no verdict: it throws StoreError, which leaves the run pending for a later try.
bool PlaySubmission(const Submission& submission, const std::filesystem::path& assets);

}  // namespace fg::server
