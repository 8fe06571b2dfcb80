/*
 * Decides whether a posted run counts by playing its replay again with this build's game code and
 * comparing the outcome with the claim. PlaySubmission takes a stored submission, throws while
 * assets are missing, and otherwise passes it to VerifyRun. That works from the cheap checks to
 * the costly one: inflate, decode within a frame limit, compare rules and seed, and only then
 * play. The first check that fails ends it with two reasons, a technical one for the log and a
 * plain one for the player. No state is kept here between calls.
 */
#include "server/verify/RunVerifier.h"

#include <fmt/format.h>

#include "Version.h"
#include "app/GameAssets.h"
#include "app/ReplayPlayer.h"
#include "app/RulesVersion.h"
#include "app/RunRecording.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/replay/ReplayFile.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "server/Store.h"
#include "server/SubmissionStore.h"

#include <algorithm>
#include <filesystem>

namespace fg::server {

namespace {

// Why this build cannot play the replay's run the way it was played, or nothing. A replay says
// which rules it was played by; one from before rules versions, which game version made it.
std::optional<std::string> OtherRules(const ReplayHeader& header) {
    // The first rules setting decides and any later one is ignored. Its value is compared as text,
    // so "07" would not match a version 7.
    for (const auto& [key, value] : header.settings) {
        if (key != app::kRulesSetting)
            continue;
        if (value == std::to_string(app::kRulesVersion))
            return std::nullopt;
        return fmt::format("the replay was played by rules {}; this server plays rules {}", value,
                           app::kRulesVersion);
    }
    // Reached only when no setting names the rules; then nothing but the exact same game version
    // will do.
    if (header.gameVersion == kVersion)
        return std::nullopt;
    return fmt::format(
        "the replay was made by Floeguard {}, which says no rules version; this is "
        "Floeguard {}",
        header.gameVersion, kVersion);
}

}  // namespace

bool StartedFromSeed(const ReplayHeader& header, std::uint64_t seed) {
    for (const auto& [key, value] : header.settings) {
        if (key == "world") {
            // A carried world state overrides the header's seed. Its generator must equal one
            // freshly seeded, so a state that has moved on since seeding does not match, and a
            // value that cannot be parsed counts as no match instead of falling back to the
            // header.
            auto state = app::ParseWorldState(value);
            return state && state->random == Random(seed).state();
        }
    }
    return header.seed == seed;
}

std::vector<int> VerifiedRulesVersions() {
    return {app::kRulesVersion};
}

std::size_t RunVerifierLimits::FramesFor(const RunClaim& claim) const {
    // Wave 0 or a negative wave counts as 1; converted directly, a negative number would become a
    // huge unsigned one and lift the limit to maxFrames.
    auto waves = static_cast<std::size_t>(std::max<std::int32_t>(claim.wave, 1));
    // With the default limits, wave 3 allows 36,000 + 3 * 14,400 = 79,200 frames. Wave 32 allows
    // 496,800, and from wave 33 on the cap of 500,000 applies.
    return std::min(maxFrames, framesBeforeWaves + waves * framesPerWave);
}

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
    // Fills in the one verdict and returns a copy of it, so a rejection after the playback still
    // carries the number of frames played.
    auto reject = [&verdict](std::string reason, std::string playerReason) {
        verdict.reason = std::move(reason);
        verdict.playerReason = std::move(playerReason);
        return verdict;
    };
    // A direct caller gets a rejection for missing assets, where PlaySubmission throws before it
    // comes to this.
    if (auto missing = MissingVerifierAssets(assets); !missing.empty()) {
        return reject(fmt::format("the asset folder {} lacks {}", assets.string(), missing.front()),
                      "the server could not play the run again");
    }
    // The size limit applies while inflating, so a small upload that expands enormously is refused
    // before anything is decoded.
    auto bytes = DecompressReplayBytes(compressedReplay, limits.maxReplayBytes);
    if (!bytes) {
        return reject("the replay is not a whole zlib stream within the size limit",
                      "the run's recording arrived damaged or too large");
    }
    // The decoder is told to accept every game version, because OtherRules judges that below: a
    // replay from another version is still playable if its rules are the same. The frame limit
    // follows from the claimed wave.
    ReplayReadResult read = DecodeReplay(*bytes, kAnyGameVersion, limits.FramesFor(claim));
    if (read.ok()) {
        if (auto problem = OtherRules(read.replay.header)) {
            // Turned into a read error so that the switch below gives it the same answer as a
            // version problem found by the decoder.
            read.error = ReplayError::OtherVersion;
            read.message = *problem;
        }
    }
    switch (read.error) {
        case ReplayError::None:
            break;
        case ReplayError::OtherVersion:
            return reject(read.message,
                          "the run was recorded by another version of the game: update the game "
                          "to rank online");
        case ReplayError::TooLong:
            return reject(fmt::format("{}: a run to wave {} takes at most {}", read.message,
                                      claim.wave, limits.FramesFor(claim)),
                          "the recording is longer than a run to that wave can be");
        // The other decoding errors look alike to a player; the log keeps the exact message.
        default:
            return reject(read.message, "the run's recording arrived damaged");
    }
    // Only a claim with a seed is held to one. It needs just the header, so a wrong seed is found
    // without playing the run.
    if (claim.seed && !StartedFromSeed(read.replay.header, *claim.seed)) {
        return reject(fmt::format("the run did not start from the daily seed {}", *claim.seed),
                      "the run was not played on that day's daily seed");
    }
    // Summoned defenders are a tester's tool, not a way to play.
    for (const auto& [key, value] : read.replay.header.settings) {
        // The key alone is enough to reject, whatever its value.
        if (key == "summon")
            return reject("the run summoned defenders", "runs with summoned defenders do not rank");
    }
    app::HeadlessPlayback playback;
    playback.endAtGameOver = true;
    playback.assets = assets;
    app::ReplayResult result = app::PlayReplayHeadless(read.replay, playback);
    verdict.frames = result.frames;
    if (!result.played)
        return reject(result.error, "the server could not play the run again");
    if (!result.gameOver) {
        return reject("the replay's run does not end in game over",
                      "the recording does not end at the run's game over");
    }
    // Even one frame beyond the game over rejects the replay: the run must be over on its last
    // frame.
    if (result.framesAfterGameOver > 0) {
        return reject(fmt::format("the replay goes on for {} frames after its game over",
                                  result.framesAfterGameOver),
                      "the recording goes on after the run's game over");
    }
    // All three must match exactly; a score off by one is rejected, and the log shows both sets of
    // values.
    if (result.score != claim.score || result.wave != claim.wave || result.hero != claim.hero) {
        return reject(fmt::format("the run ended with score {}, wave {}, hero {}; the post says "
                                  "{}, {}, {}",
                                  result.score, result.wave, result.hero, claim.score, claim.wave,
                                  claim.hero),
                      "played again, the run ended with another score, wave or hero than the "
                      "post says");
    }
    // The only place that sets this; every earlier return leaves the default of false.
    verdict.verified = true;
    return verdict;
}

SubmissionVerdict PlaySubmission(const Submission& submission, const std::filesystem::path& assets,
                                 std::optional<std::uint64_t> dailySeed) {
    // Without its skeletons the game plays a different run: no verdict until they are back.
    if (auto missing = MissingVerifierAssets(assets); !missing.empty()) {
        throw StoreError(fmt::format("the asset folder {} lacks {}; the run stays pending",
                                     assets.string(), missing.front()));
    }
    // The claim is filled by position: score, wave, hero, seed. Without a dailySeed the seed check
    // is skipped, and the limits are the defaults.
    RunVerdict verdict = VerifyRun(
        submission.replay, {submission.score, submission.wave, submission.hero, dailySeed}, assets);
    if (verdict.verified) {
        log::Info("verification: submission {} verified ({} frames)", submission.id,
                  verdict.frames);
    } else {
        log::Warn("verification: submission {} rejected: {}", submission.id, verdict.reason);
    }
    // Only the player's wording is passed on, empty for a verified run; the technical reason stays
    // in the log.
    return {verdict.verified, verdict.playerReason};
}

}  // namespace fg::server
