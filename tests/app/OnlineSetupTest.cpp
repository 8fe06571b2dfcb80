#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/OnlineSetup.h"
#include "platform/os/SettingsFile.h"
#include "platform/util/Log.h"
#include "tests/platform/prefs/ProfileTest.h"

namespace fg::app {
namespace {

class OnlineSetupTest : public ProfileTest {
  protected:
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
        {R"({"analytics": "no"})", "http://127.0.0.1:7700", true, true},
        {"not json", "http://127.0.0.1:7700", true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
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

}  // namespace
}  // namespace fg::app
