#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fg {
struct ReplayHeader;
}  // namespace fg

namespace fg::server {

struct Submission;
struct SubmissionVerdict;

// What a score post says its run ended with.
struct RunClaim {
    std::int32_t score = 0;
    std::int32_t wave = 0;
    std::string hero;
    // A daily run's: the seed its random numbers must have started from.
    std::optional<std::uint64_t> seed{};
};

// What one replay may cost a verifier. Whatever is posted, a verifier thread holds at most
// maxReplayBytes of inflated replay, and the frames decoded from it, at most framesFor(claim)
// of sizeof(ReplayFrame) each, plus their typed text (within the inflated bytes).
struct RunVerifierLimits {
    // Honest play takes about 5 bytes a frame; a run at the frame limit fits twice over.
    std::size_t maxReplayBytes = 4 << 20;
    std::size_t maxFrames = 500'000;  // world frames: over two hours at 60 a second
    // A run reaches wave N within framesBeforeWaves + N * framesPerWave world frames: the menus
    // and the first wave's approach, then a wave's length with room for pauses and slow play.
    std::size_t framesBeforeWaves = 60 * 60 * 10;
    std::size_t framesPerWave = 60 * 60 * 4;

    // The most frames the claimed run can take.
    std::size_t FramesFor(const RunClaim& claim) const;
};

struct RunVerdict {
    bool verified = false;
    std::string reason;        // why not, for the log
    std::string playerReason;  // why not, in words a player understands
    long frames = 0;           // frames played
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
// checks that its run ends in game over, on its last frame, with the claimed score, wave and
// hero. Safe to call from several threads at once.
RunVerdict VerifyRun(std::span<const std::uint8_t> compressedReplay, const RunClaim& claim,
                     const std::filesystem::path& assets, const RunVerifierLimits& limits = {});

// The rules versions whose runs this build verifies: its own.
std::vector<int> VerifiedRulesVersions();

// Whether the replay's run drew its random numbers from `seed` fresh: a session's first run
// starts from its header's seed, a later one from the world state it carries (its header keeps
// the session's seed, which bots draw from).
bool StartedFromSeed(const ReplayHeader& header, std::uint64_t seed);

// VerifyRun for a stored submission, its verdict logged. While the asset root is incomplete it
// gives no verdict: it throws StoreError, which leaves the run pending for a later try.
// `dailySeed`: the seed of the daily board's day, for a daily board's submission.
SubmissionVerdict PlaySubmission(const Submission& submission, const std::filesystem::path& assets,
                                 std::optional<std::uint64_t> dailySeed = std::nullopt);

}  // namespace fg::server
