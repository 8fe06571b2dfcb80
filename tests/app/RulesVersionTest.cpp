#include "app/RulesVersion.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Scripts/GameManager.h"
#include "tests/app/RecordedRun.h"

namespace fg::app {
namespace {

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A change that alters what a run does must bump the rules version, or replays recorded under
// the old rules would be verified by a server playing the new ones (and fail).
TEST(RulesVersionTest, TheReferenceRunIsTheOneTheseRulesGive) {
    Options options;
    options.seed = kRulesTraceSeed;
    options.bot = true;
    options.perks = PerkPick::Random;
    RecordedRun run;
    run.Start(options);
    for (int frame = 0; frame < 200'000 && !GameManager::control->isGameOver(); ++frame)
        run.Frames(1);
    ASSERT_TRUE(GameManager::control->isGameOver());
    std::uint64_t digest = Fnv1a64(run.Trace());
    EXPECT_EQ(digest, kRulesTraceDigest) << fmt::format(
        "the reference run changed: if the change is meant to alter what runs do, bump "
        "kRulesVersion in app/RulesVersion.h and set kRulesTraceDigest to 0x{:016x}",
        digest);
}

}  // namespace
}  // namespace fg::app
