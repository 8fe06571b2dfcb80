/*
 * Starts the application the way a user would, by parsing flags and passing the options to Run,
 * then judges it by exit code, log and the files left behind. Each test works in a temporary
 * folder named after the process id, so parallel runs do not collide, and removes it at the end.
 * Environment variables are set before Run and stay in force through ScopedEnv objects.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg::app {
namespace {

// Width and height from a PNG's header chunk.
std::array<int, 2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Joins four bytes, highest first, as PNG stores its numbers: 00 00 05 78 is 5 x 256 + 120 =
    // 1400. The casts keep bytes from 0x80 up from turning negative.
    auto at = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i]) << 24) |
               (static_cast<unsigned char>(bytes[i + 1]) << 16) |
               (static_cast<unsigned char>(bytes[i + 2]) << 8) |
               static_cast<unsigned char>(bytes[i + 3]);
    };
    // Eight signature bytes, a four-byte length and a four-byte chunk type put the width at 16 and
    // the height at 20. A missing or cut-off file yields 0 x 0, so the size check fails without
    // reading past the end.
    return bytes.size() < 24 ? std::array<int, 2>{0, 0} : std::array<int, 2>{at(16), at(20)};
}

// A window (on SDL's dummy display) honours the options a headless run does: the trace, a size
// beyond the 1280x720 it opens at without one, and the screenshot.
TEST(Application, AWindowedRunTracesAndTakesItsScreenshotAtTheGivenSize) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Redirects the raster cache into the test's folder, so the entries counted below come from
    // this run.
    ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
    auto parsed = ParseCommandLine(
        {"--frames", "3", "--size", "1400x800", "--summon", "gunner", "--profile", dir.string(),
         "--trace", (dir / "run.jsonl").string(), "--screenshot", (dir / "shot.png").string()});
    ASSERT_TRUE(parsed.options) << parsed.error;
    ASSERT_FALSE(parsed.options->headless);
    ASSERT_EQ(fg::app::Run(*parsed.options), 0);

    std::ifstream trace(dir / "run.jsonl");
    std::string first;
    std::getline(trace, first);
    // The summon has to be the very first trace line, ahead of anything the three frames produce.
    EXPECT_NE(first.find("\"event\":\"summon\",\"kind\":\"gunner\""), std::string::npos) << first;
    EXPECT_EQ(PngSize(dir / "shot.png"), (std::array<int, 2>{1400, 800}));
    // The rasters went to the cache the environment names, ready for the next start.
    const std::filesystem::path rasters = dir / "cache" / "floeguard" / "textures-1";
    EXPECT_TRUE(std::filesystem::exists(rasters / "rasters-used.txt"));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rasters)) {
        // The comparison adds 1 for a PNG and 0 for other files, such as the list checked above.
        entries += entry.path().extension() == ".png";
    }
    EXPECT_GT(entries, 10);
    std::filesystem::remove_all(dir);
}

// A game given no usable asset folder says which and why before anything starts: no window, no
// run, no profile written.
TEST(Application, AMissingOrIncompleteAssetFolderStopsTheStart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-no-assets-" + std::to_string(getpid()));
    // This folder exists but lacks skeletons/hero.json, which separates the incomplete case from
    // the one with no folder.
    std::filesystem::create_directories(dir / "partial" / "art");
    struct Case {
        std::vector<std::string> flags;
        std::optional<std::string> variable;
        std::string message;
    };
    // The messages also name where the path came from, the flag or the variable. The last case
    // asks for a window, yet needs no dummy display because the start stops earlier.
    const Case cases[] = {
        {{"--headless", "--assets", (dir / "none").string()},
         std::nullopt,
         "no asset folder at " + (dir / "none").string() + " (from --assets)"},
        {{"--headless"},
         (dir / "partial").string(),
         "(from FLOEGUARD_ASSETS) is incomplete: skeletons/hero.json"},
        {{"--frames", "1"}, (dir / "none").string(), "no asset folder at"},
    };
    for (const Case& c : cases) {
        ScopedEnv variable("FLOEGUARD_ASSETS", c.variable);
        std::vector<std::string> flags = c.flags;
        // Every case gets the same profile path, so one check after the loop covers them all.
        flags.insert(flags.end(), {"--profile", (dir / "profile").string()});
        auto parsed = ParseCommandLine(flags);
        ASSERT_TRUE(parsed.options) << parsed.error;
        test::LogCapture log;
        EXPECT_EQ(fg::app::Run(*parsed.options), 2);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "profile"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
