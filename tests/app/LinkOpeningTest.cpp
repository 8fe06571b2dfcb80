#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "platform/os/LinkOpener.h"
#include "platform/replay/ReplayFile.h"
#include "tests/app/RecordedRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInOpener.h"

namespace fg::app {
namespace {

Button& MenuButton(World& world, const std::string& name) {
    GameObject* object = world.FindByName("Canvas")->FindChild("MainUI/" + name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<Button>();
}

// A player's session on the main menu pressing both social buttons opens both links; played
// again, headless or in a window (as the server's verifier and a viewer do), it opens nothing
// and starts no process.
TEST(LinkOpening, OnlyAPlayerAtTheScreenOpensLinksAndAReplayOfTheClicksStartsNoProcess) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("fg-links-replay-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ScopedEnv config("XDG_CONFIG_HOME", dir.string());
    test::StandInOpener opener;

    RecordedRun run;
    Options options;
    options.scene = "MainMenu";
    run.Start(options);
    std::vector<std::string> opened;
    run.world->services().openLink = [&](const std::string& url) { opened.push_back(url); };
    run.Frames(30);
    run.Tap(MenuButton(*run.world, "Discord"));
    run.Tap(MenuButton(*run.world, "Twitter"));
    run.Frames(10);
    ASSERT_EQ(opened, (std::vector<std::string>{"https://discord.gg/floeguard",
                                                "https://x.com/floeguardgame"}));
    const fs::path replay = dir / "session.fgreplay";
    ASSERT_TRUE(WriteReplayFile(replay, run.recording()));

    ReplayResult played;
    ReplayTrace(run.recording(), &played);  // as the server's verifier plays it
    ASSERT_TRUE(played.played) << played.error;
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--headless", "--replay", replay.string()},
          std::vector<std::string>{"--replay", replay.string(), "--frames", "120"}}) {
        auto parsed = ParseCommandLine(arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(fg::app::Run(*parsed.options), 0) << arguments[0];
    }
    // The openers run detached: one started now comes after any the replays started.
    ASSERT_TRUE(OpenLink("https://example.org/after"));
    ASSERT_TRUE(opener.WaitForCall("https://example.org/after"));
    EXPECT_EQ(opener.Calls(), "https://example.org/after\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
