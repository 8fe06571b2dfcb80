#include "server/verify/RunVerifier.h"

#include <fmt/format.h>

#include "Version.h"
#include "app/ReplayPlayer.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/replay/ReplayFile.h"
#include "platform/util/Log.h"
#include "server/SubmissionStore.h"

#include <algorithm>
#include <filesystem>

namespace fg::server {

std::size_t RunVerifierLimits::FramesFor(const RunClaim& claim) const {
    auto waves = static_cast<std::size_t>(std::max<std::int32_t>(claim.wave, 1));
    return std::min(maxFrames, framesBeforeWaves + waves * framesPerWave);
}

RunVerdict VerifyRun(std::span<const std::uint8_t> compressedReplay, const RunClaim& claim,
                     const RunVerifierLimits& limits) {
    RunVerdict verdict;
    auto bytes = DecompressReplayBytes(compressedReplay, limits.maxReplayBytes);
    if (!bytes) {
        verdict.reason = "the replay is not a whole zlib stream within the size limit";
        return verdict;
    }
    ReplayReadResult read = DecodeReplay(*bytes, kVersion, limits.FramesFor(claim));
    if (!read.ok()) {
        verdict.reason = read.error == ReplayError::TooLong
                             ? fmt::format("{}: a run to wave {} takes at most {}", read.message,
                                           claim.wave, limits.FramesFor(claim))
                             : read.message;
        return verdict;
    }
    // Summoned defenders are a tester's tool, not a way to play.
    for (const auto& [key, value] : read.replay.header.settings) {
        if (key == "summon") {
            verdict.reason = "the run summoned defenders";
            return verdict;
        }
    }
    app::HeadlessPlayback playback;
    playback.endAtGameOver = true;
    app::ReplayResult result = app::PlayReplayHeadless(read.replay, playback);
    verdict.frames = result.frames;
    if (!result.played) {
        verdict.reason = result.error;
    } else if (!result.gameOver) {
        verdict.reason = "the replay's run does not end in game over";
    } else if (result.framesAfterGameOver > limits.framesAfterGameOver) {
        verdict.reason = fmt::format("the replay goes on for {} frames after its game over",
                                     result.framesAfterGameOver);
    } else if (result.score != claim.score || result.wave != claim.wave ||
               result.hero != claim.hero) {
        verdict.reason = fmt::format(
            "the run ended with score {}, wave {}, hero {}; the post says "
            "{}, {}, {}",
            result.score, result.wave, result.hero, claim.score, claim.wave, claim.hero);
    } else {
        verdict.verified = true;
    }
    return verdict;
}

std::optional<std::string> VerifierProblem() {
    // Played runs load the heroes' and enemies' skeletons from here, as the game does.
    const std::filesystem::path assets = std::string(FG_SOURCE_DIR) + "/assets";
    std::error_code error;
    if (!std::filesystem::is_directory(assets, error) || std::filesystem::is_empty(assets, error)) {
        return fmt::format("the verifier cannot play runs: no game assets in {}", assets.string());
    }
    return std::nullopt;
}

bool PlaySubmission(const Submission& submission) {
    RunVerdict verdict =
        VerifyRun(submission.replay, {submission.score, submission.wave, submission.hero});
    if (verdict.verified) {
        log::Info("verification: submission {} verified ({} frames)", submission.id,
                  verdict.frames);
    } else {
        log::Warn("verification: submission {} rejected: {}", submission.id, verdict.reason);
    }
    return verdict.verified;
}

}  // namespace fg::server
