/*
 * Records one bot run for the whole suite and feeds its compressed replay and its claim to
 * VerifyRun, unchanged or altered, then checks the verdict and the words of its reason. Altered
 * replays are copies of the recorded one, encoded and compressed again before they are judged. The
 * last test verifies two different runs on several threads at once.
 */
#include "server/verify/RunVerifier.h"

#include "tests/server/RunFixture.h"

#include <random>
#include <thread>

namespace fg::server {
namespace {

class RunVerifierTest : public testing::Test {
  protected:
    // Played once and shared by the tests, so a test must copy the replay before changing it.
    static void SetUpTestSuite() { run_ = new RecordedBotRun(RecordBotRun(7)); }
    static void TearDownTestSuite() { delete run_; }

    static RunClaim Honest() { return {run_->score, run_->wave, run_->hero}; }
    static std::vector<std::uint8_t> Compressed(const Replay& replay) {
        return CompressReplayBytes(EncodeReplay(replay));
    }

    static RecordedBotRun* run_;
};
RecordedBotRun* RunVerifierTest::run_ = nullptr;

TEST_F(RunVerifierTest, AnHonestRunVerifiesAndAChangedClaimDoesNot) {
    ASSERT_GT(run_->score, 0);
    RunVerdict honest = VerifyRun(run_->compressed, Honest(), kGameAssets);
    EXPECT_TRUE(honest.verified) << honest.reason;
    EXPECT_EQ(honest.frames, static_cast<long>(run_->replay.frames.size()));

    RunClaim score = Honest(), wave = Honest(), hero = Honest();
    score.score += 1;
    wave.wave -= 1;
    hero.hero = "pf";
    // One point more, one wave less or another hero is enough: each claim differs from the
    // recording in a single field, and the reason must show that the claim was compared, not
    // merely that playing failed.
    for (const RunClaim& claim : {score, wave, hero}) {
        RunVerdict verdict = VerifyRun(run_->compressed, claim, kGameAssets);
        EXPECT_FALSE(verdict.verified) << claim.score << " " << claim.wave << " " << claim.hero;
        EXPECT_NE(verdict.reason.find("the post says"), std::string::npos) << verdict.reason;
    }
}

TEST_F(RunVerifierTest, BrokenOrForeignReplaysAreRejectedAndTheVerifierCarriesOn) {
    // Rules versions decide what a server can play, whatever the game's version number; a
    // replay from before them names only the game version.
    auto withRules = [](Replay replay, std::string rules) {
        // The replay came in by value, so the shared recording keeps its own rules.
        for (auto& [key, value] : replay.header.settings) {
            if (key == "rules")
                value = rules;
        }
        return replay;
    };
    Replay otherRules = withRules(run_->replay, "2");
    Replay otherVersion = run_->replay;
    otherVersion.header.gameVersion = "0.0.1";
    std::erase_if(otherVersion.header.settings,
                  [](const auto& setting) { return setting.first == "rules"; });
    Replay unfinished = run_->replay;
    unfinished.frames.resize(unfinished.frames.size() / 2);
    Replay summoned = run_->replay;
    summoned.header.settings.emplace_back("summon", "ib");
    // Idle frames after the fort fell cost a verifier as much as played ones.
    Replay goesOn = run_->replay;
    goesOn.frames.resize(goesOn.frames.size() + 600, goesOn.frames.back());
    // A few kilobytes that inflate to millions of one-byte frames.
    Replay bomb = run_->replay;
    bomb.frames.assign(3'000'000, ReplayFrame{});
    RunVerifierLimits tight;
    tight.framesBeforeWaves = 100;
    tight.framesPerWave = 100;
    std::vector<std::uint8_t> encoded = EncodeReplay(run_->replay);
    std::vector<std::uint8_t> cutStream(run_->compressed.begin(),
                                        run_->compressed.begin() + run_->compressed.size() / 2);
    // Halved before compressing, unlike the cut stream above: zlib inflates these bytes without
    // complaint, so the refusal has to come from reading the replay itself.
    std::vector<std::uint8_t> cutReplay =
        CompressReplayBytes(std::span(encoded).first(encoded.size() / 2));
    std::mt19937 random(17);
    std::vector<std::uint8_t> noise(4096);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());

    // A case without limits of its own keeps the defaults; two numbers set the inflated size and
    // then the frame count, so {1000, 500'000} has to fail on size. The reason is a part of the
    // text, not the whole.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        RunVerifierLimits limits;
        const char* reason;
    } cases[] = {
        {"other rules", Compressed(otherRules), {}, "played by rules 2"},
        {"another version without rules", Compressed(otherVersion), {}, "0.0.1"},
        {"a cut stream", cutStream, {}, "zlib"},
        {"a cut replay", cutReplay, {}, ""},
        {"random bytes", noise, {}, "zlib"},
        {"compressed random bytes", CompressReplayBytes(noise), {}, ""},
        {"nothing", {}, {}, "zlib"},
        {"a run without its end", Compressed(unfinished), {}, "game over"},
        {"summoned defenders", Compressed(summoned), {}, "summon"},
        {"too many frames", run_->compressed, {16 << 20, 1000}, "limit"},
        {"too large inflated", run_->compressed, {1000, 500'000}, "size limit"},
        {"frames after game over", Compressed(goesOn), {}, "600 frames after its game over"},
        {"more frames than the claimed wave takes", run_->compressed, tight, "a run to wave"},
        {"millions of declared frames", Compressed(bomb), {}, "declares 3000000 frames"},
    };
    for (const Case& c : cases) {
        // The claim is the honest one in each case, so only the bytes or the limits can cause the
        // refusal.
        RunVerdict verdict = VerifyRun(c.bytes, Honest(), kGameAssets, c.limits);
        EXPECT_FALSE(verdict.verified) << c.name;
        EXPECT_FALSE(verdict.reason.empty()) << c.name;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos)
            << c.name << ": " << verdict.reason;
    }
    // The same run must still pass after all the refusals, so none of them may leave the verifier
    // unable to go on.
    EXPECT_TRUE(VerifyRun(run_->compressed, Honest(), kGameAssets).verified);
    // A release that keeps the rules still verifies the runs of the one before.
    Replay olderRelease = run_->replay;
    olderRelease.header.gameVersion = "0.0.1";
    RunVerdict older = VerifyRun(Compressed(olderRelease), Honest(), kGameAssets);
    EXPECT_TRUE(older.verified) << older.reason;
}

TEST_F(RunVerifierTest, RunsPlayedSideBySideEachSeeTheirOwnGame) {
    RecordedBotRun other = RecordBotRun(9);
    // With equal scores, a thread that saw the other run's game could pass unnoticed.
    ASSERT_NE(other.score, run_->score);
    std::vector<RunVerdict> verdicts(8);
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts, and each thread writes only its
    // own element, so no lock is needed. Even indexes take the shared run and odd ones the other,
    // four each. The index is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        threads.emplace_back([&, i] {
            verdicts[i] = i % 2 == 0
                              ? VerifyRun(run_->compressed, Honest(), kGameAssets)
                              : VerifyRun(other.compressed, {other.score, other.wave, other.hero},
                                          kGameAssets);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const RunVerdict& verdict : verdicts)
        EXPECT_TRUE(verdict.verified) << verdict.reason;
}

}  // namespace
}  // namespace fg::server
