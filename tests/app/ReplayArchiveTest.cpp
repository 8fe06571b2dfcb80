/*
 * Checks where replays are archived and how many stay there. The directory test passes both base
 * paths in directly, so the machine's own environment plays no part; the other archives seven
 * replays into a temporary directory and reads it back to see which are left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Version.h"
#include "app/ReplayArchive.h"

namespace fg::app {
namespace {

namespace fs = std::filesystem;

TEST(ReplayArchive, LivesInTheStateDirectory) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;  // nullptr: nowhere
    };
    // An absolute `xdg` path wins. Without one, or with a relative one, the directory goes under
    // .local/state in `home`, and when that is empty or null as well there is no directory.
    const Case cases[] = {
        {"/state", "/home/p", "/state/floeguard/replays"},
        {nullptr, "/home/p", "/home/p/.local/state/floeguard/replays"},
        {"relative/state", "/home/p", "/home/p/.local/state/floeguard/replays"},
        {"", "", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        auto dir = ReplayArchiveDirectory(c.xdg, c.home);
        ASSERT_EQ(dir.has_value(), c.expected != nullptr) << (c.xdg ? c.xdg : "(unset)");
        if (dir) {
            EXPECT_EQ(*dir, fs::path(c.expected));
        }
    }
}

TEST(ReplayArchive, KeepsTheLastFiveRunsAndRemovesTheOldestFirst) {
    fs::path dir = fs::temp_directory_path() / "fg-replay-archive";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "a player's own file stays";

    std::vector<fs::path> saved;
    for (std::uint64_t seed = 1; seed <= 7; ++seed) {
        Replay replay;
        replay.header.gameVersion = kVersion;
        // The seed marks the run: it is read back from the files that remain to tell which runs
        // they hold.
        replay.header.seed = seed;
        auto file = ArchiveReplay(dir, replay);
        ASSERT_TRUE(file);
        saved.push_back(*file);
    }
    std::vector<std::uint64_t> kept;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++files;
        if (entry.path().extension() == ".fgreplay") {
            ReplayReadResult read = ReadReplayFile(entry.path(), kVersion);
            ASSERT_TRUE(read.ok()) << read.message;
            kept.push_back(read.replay.header.seed);
        }
    }
    // A directory iterator gives no fixed order, hence the sort. Of seeds 1 to 7 the five newest
    // stay, so 1 and 2 are gone.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::uint64_t>{3, 4, 5, 6, 7}));
    // The one extra file is notes.txt, which must be neither removed nor counted among the kept
    // replays.
    EXPECT_EQ(files, kKeptReplays + 1);
    EXPECT_FALSE(fs::exists(saved[0]));
    EXPECT_TRUE(fs::exists(saved[6]));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
