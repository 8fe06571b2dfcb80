/*
 * Checks how the game settles on a server address and how its online services recover from a
 * failed start. The first two tests are tables: settings files against the address, analytics flag
 * and warnings they give, then launch options against the address chosen. The third steps a world
 * against a loopback HTTP server that first refuses and then accepts, and loads the same scene
 * twice, because loading the scene is what starts the services again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "app/OnlineSetup.h"
#include "platform/core/World.h"
#include "platform/os/SettingsFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/util/Log.h"
#include "scenes/OnlineServicesObject.h"
#include "tests/backend/OnlineTestSupport.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"

namespace fg::app {
namespace {

class OnlineSetupTest : public ProfileTest {
  protected:
    // Uses one file name for all calls, so the returned path stands for the JSON written last.
    std::filesystem::path Settings(const std::string& json) {
        std::filesystem::path file = dir_ / "settings.json";
        WriteBytes(file, json);
        return file;
    }
};

TEST_F(OnlineSetupTest, TheSettingsFileNamesTheServerAndCanTurnAnalyticsOff) {
    struct Case {
        const char* json;  // nullptr: no file
        const char* url;
        bool analytics;
        bool warned;
    };
    const Case cases[] = {
        {nullptr, "http://127.0.0.1:7700", true, false},
        {"{}", "http://127.0.0.1:7700", true, false},
        {R"({"backendUrl": "https://scores.example.org", "analytics": false})",
         "https://scores.example.org", false, false},
        {R"({"backendUrl": "scores.example.org"})", "http://127.0.0.1:7700", true, true},
        {R"({"backendUrl": 7700})", "http://127.0.0.1:7700", true, true},
        // The API's paths go after the address: one with a path of its own would reach none.
        {R"({"backendUrl": "https://scores.example.org/"})", "http://127.0.0.1:7700", true, true},
        {R"({"backendUrl": "https://scores.example.org/api"})", "http://127.0.0.1:7700", true,
         true},
        {R"({"backendUrl": "http://scores.example.org:8080"})", "http://scores.example.org:8080",
         true, false},
        {R"({"analytics": "no"})", "http://127.0.0.1:7700", true, true},
        {"not json", "http://127.0.0.1:7700", true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Made anew for each case and before the file is read, so the lines counted below belong
        // to this case alone.
        log::ScopedSink capture([&](log::Level, std::string_view l) { lines.emplace_back(l); });
        std::filesystem::path file = c.json ? Settings(c.json) : dir_ / "absent.json";
        OnlineSettings settings =
            ReadOnlineSettings(SettingsFile::Read(file), "http://127.0.0.1:7700");
        const char* label = c.json ? c.json : "no file";
        EXPECT_EQ(settings.backendUrl, c.url) << label;
        EXPECT_EQ(settings.analytics, c.analytics) << label;
        EXPECT_EQ(lines.size(), c.warned ? 1u : 0u) << label;
    }
}

TEST(OnlineSetup, OnlyAWindowedRunOrAnExplicitBackendGoesOnline) {
    OnlineSettings settings{"http://settings:1", true};
    struct Case {
        bool headless;
        const char* flag;
        std::optional<std::string> chosen;
    };
    // An address given as a flag wins over the settings in both modes. An empty flag counts as
    // none: a windowed run then uses the settings, and a headless one gets no address and stays
    // offline.
    const Case cases[] = {
        {false, "", "http://settings:1"},
        {false, "http://flag:2", "http://flag:2"},
        {true, "", std::nullopt},
        {true, "http://flag:2", "http://flag:2"},
    };
    for (const Case& c : cases) {
        Options options;
        options.headless = c.headless;
        options.backendUrl = c.flag;
        EXPECT_EQ(ChooseBackendUrl(options, settings), c.chosen) << c.headless << c.flag;
    }
}

// The server answers 503 while the game starts: the sign-in and the start of the analytics fail,
// and the events of that scene are dropped. Once the server is back, the next scene's services
// sign in and start again through the same client, and its events arrive.
TEST_F(OnlineSetupTest, AStartThatFailedIsTriedAgainByTheNextScene) {
    // Shared by the server's handler and the test body, which flips it between the two scene
    // loads.
    std::atomic<bool> down = true;
    int signUps = 0;
    test::LoopbackHttpServer server([&](const test::LoopbackHttpServer::Request& r) {
        if (down) {
            return test::LoopbackHttpServer::Answer{503, "{}"};
        }
        return online::ServerLike(r, signUps);
    });
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    world.services().prefs = &prefs;
    world.RegisterScene("Menu", [](World& w) { CreateOnlineServices(w); });
    // Lives outside the scene, so both loads of "Menu" work through the same client.
    OnlineServices online(world, server.url(), true, prefs);
    // Each pass advances the game by 1/60 s and gives the network at least 5 ms of real time.
    // frames(40) is about 0.67 s of game time and at least 200 ms of real time.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto events = [&] {
        int count = 0;
        for (const auto& request : server.requests()) {
            count += request.target == "/v1/analytics/events";
        }
        return count;
    };
    test::LogCapture quiet;

    ASSERT_TRUE(world.LoadScene("Menu"));
    // Waits until the first request has been refused, so the event below is recorded after a start
    // that met the 503.
    ASSERT_TRUE(server.WaitForAnswered(1));
    frames(40);
    // This value differs from the "ib_cat" recorded later, so the upload checks at the end can
    // tell the two apart.
    analytics::RecordEvent("selectedHero", {{"selectedHero", std::string("ib")}});
    frames(40);
    EXPECT_EQ(events(), 0);

    down = false;
    ASSERT_TRUE(world.LoadScene("Menu"));
    // Recorded every frame: dropped until the new start has signed in, then uploaded.
    for (int i = 0; i < 400 && events() == 0; ++i) {
        analytics::RecordEvent("selectedHero", {{"selectedHero", std::string("ib_cat")}});
        frames(1);
    }
    ASSERT_GE(events(), 1);
    // Every request received so far must be answered before the sign-up count and the bodies are
    // judged.
    ASSERT_TRUE(server.WaitForAnswered(server.requests().size()));
    // The 503 branch returns before ServerLike is reached, so refused attempts are not counted and
    // the one sign-up belongs to the second start.
    EXPECT_EQ(signUps, 1);
    for (const auto& request : server.requests()) {
        if (request.target == "/v1/analytics/events") {
            // Searches for the longer value: "ib" is also part of "ib_cat", but a body holding
            // just the dropped event would not match.
            EXPECT_NE(request.body.find("ib_cat"), std::string::npos) << request.body;
        }
    }
}

}  // namespace
}  // namespace fg::app
