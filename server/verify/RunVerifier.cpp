#include "server/verify/RunVerifier.h"

#include <fmt/format.h>

#include "Version.h"
#include "app/GameAssets.h"
#include "app/ReplayPlayer.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/replay/ReplayFile.h"
#include "platform/util/Log.h"
#include "server/Store.h"
#include "server/SubmissionStore.h"

namespace fg::server {

VerifierAssets FindVerifierAssets(const std::filesystem::path& flag) {
    AssetRoot found = app::FindGameAssets(flag);
    return {found.path, found.error};
}

std::vector<std::string> MissingVerifierAssets(const std::filesystem::path& root) {
    return MissingAssets(root, app::RequiredGameAssets());
}

RunVerdict VerifyRun(std::span<const std::uint8_t> compressedReplay, const RunClaim& claim,
                     const std::filesystem::path& assets, const RunVerifierLimits& limits) {
    RunVerdict verdict;
    if (auto missing = MissingVerifierAssets(assets); !missing.empty()) {
        verdict.reason =
            fmt::format("the asset folder {} lacks {}", assets.string(), missing.front());
        return verdict;
    }
    auto bytes = DecompressReplayBytes(compressedReplay, limits.maxReplayBytes);
    if (!bytes) {
        verdict.reason = "the replay is not a whole zlib stream within the size limit";
        return verdict;
    }
    ReplayReadResult read = DecodeReplay(*bytes, kVersion);
    if (!read.ok()) {
        verdict.reason = read.message;
        return verdict;
    }
    if (read.replay.frames.size() > limits.maxFrames) {
        verdict.reason = fmt::format("the replay runs {} frames, past the limit of {}",
                                     read.replay.frames.size(), limits.maxFrames);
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
    playback.assets = assets;
    app::ReplayResult result = app::PlayReplayHeadless(read.replay, playback);
    verdict.frames = result.frames;
    if (!result.played) {
        verdict.reason = result.error;
    } else if (!result.gameOver) {
        verdict.reason = "the replay's run does not end in game over";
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

bool PlaySubmission(const Submission& submission, const std::filesystem::path& assets) {
    // Without its skeletons the game plays a different run: no verdict until they are back.
    if (auto missing = MissingVerifierAssets(assets); !missing.empty()) {
        throw StoreError(fmt::format("the asset folder {} lacks {}; the run stays pending",
                                     assets.string(), missing.front()));
    }
    RunVerdict verdict =
        VerifyRun(submission.replay, {submission.score, submission.wave, submission.hero}, assets);
    if (verdict.verified) {
        log::Info("verification: submission {} verified ({} frames)", submission.id,
                  verdict.frames);
    } else {
        log::Warn("verification: submission {} rejected: {}", submission.id, verdict.reason);
    }
    return verdict.verified;
}

}  // namespace fg::server
