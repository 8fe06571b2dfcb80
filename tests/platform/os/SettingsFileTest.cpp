/*
 * Checks where the settings file is looked for, what reading makes of whatever stands at that
 * path, and how a value of the wrong kind falls back to a default. The tests that read work on one
 * path in a scratch folder that is made anew for each test. They start capturing the log before
 * the read, so the messages of both the read and the later lookups are counted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/SettingsFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
  protected:
    // Initialised before file, which is built from it, so the two must stay in this order.
    fs::path dir = fs::temp_directory_path() / ("fg-settings-" + std::to_string(::getpid()));
    fs::path file = dir / "settings.json";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// An XDG_CONFIG_HOME that is unset, empty or relative is passed over in favour of .config below
// HOME. With no usable HOME either, the path is empty rather than relative to the working
// directory.
TEST_F(SettingsFileTest, ThePathFollowsTheConfigDirectory) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/game/settings.json"},
        {nullptr, "/home/p", "/home/p/.config/game/settings.json"},
        {"", "/home/p", "/home/p/.config/game/settings.json"},
        {"relative/cfg", "/home/p", "/home/p/.config/game/settings.json"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        // A std::string must not be built from a null pointer, so null becomes nullopt, which
        // stands for an unset variable.
        ScopedEnv xdg("XDG_CONFIG_HOME",
                      c.xdg != nullptr ? std::optional<std::string>(c.xdg) : std::nullopt);
        EXPECT_EQ(SettingsFile::DefaultPath("game"), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

// Whatever stands where the file belongs, reading it returns at once with one line at most,
// and the game plays on with every default.
TEST_F(SettingsFileTest, OnlyARegularFileOfAJsonObjectIsReadAndAnythingElseIsReportedOnce) {
    // make puts the thing under test at the given path, and message is a part of the one line
    // expected in the log.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;  // empty: none
    };
    // A missing file is the normal first run and stays silent, while a dangling link is reported.
    // The FIFO has no writer, so a plain blocking open for reading would hang the test.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, ""},
        {"an object", [](const fs::path& f) { std::ofstream(f) << R"({"analytics": true})"; }, ""},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "it is a directory"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); },
         "cannot read settings"},
        {"unreadable",
         [](const fs::path& f) {
             std::ofstream(f) << "{}";
             // Root may read the file whatever its mode, so under root this case reads an empty
             // object and expects no message.
             fs::permissions(f, fs::perms::none);
         },
         geteuid() == 0 ? "" : "Permission denied"},
        {"too large",
         [](const fs::path& f) {
             // One byte over the limit. Blanks alone are not valid JSON either, so the expected
             // message also shows that the size is judged before the content.
             std::ofstream(f) << std::string(SettingsFile::kMaxBytes + 1, ' ');
         },
         "larger than 64 KiB"},
        {"not JSON", [](const fs::path& f) { std::ofstream(f) << R"({"analytics": true,)"; },
         "is not valid JSON"},
        {"empty", [](const fs::path& f) { std::ofstream{f}; }, "is not valid JSON"},
        {"not an object", [](const fs::path& f) { std::ofstream(f) << "[true]"; },
         "must hold a JSON object"},
    };
    for (const Case& c : cases) {
        // The case before may have left a directory, a FIFO or a link here; remove_all handles
        // each and removes a link itself, not its target.
        fs::remove_all(file);
        c.make(file);
        test::LogCapture messages;
        SettingsFile settings = SettingsFile::Read(file);
        // The lookup comes before the log is compared, so a lookup that finds nothing must not add
        // a line of its own.
        EXPECT_EQ(settings.Flag("analytics", "").has_value(), std::string(c.name) == "an object")
            << c.name;
        if (*c.message == 0) {
            EXPECT_EQ(messages.Text(), "") << c.name;
        } else {
            ASSERT_EQ(messages.Messages().size(), 1u) << c.name << ": " << messages.Text();
            EXPECT_TRUE(messages.Contains(c.message)) << c.name << ": " << messages.Text();
            EXPECT_TRUE(messages.Contains(file.string())) << messages.Text();
        }
    }
}

TEST_F(SettingsFileTest, AValueOfTheWrongKindGivesTheDefaultAndIsReportedTheFirstTime) {
    std::ofstream(file) << R"({"backendUrl": "ftp://x", "analytics": "no", "other": 1})";
    test::LogCapture messages;
    SettingsFile settings = SettingsFile::Read(file);
    // The second round must return the same defaults without a second report, so four lookups of
    // bad values leave two lines, in the order of first asking. The absent key and the unused
    // "other" leave none.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(settings.WebAddress("backendUrl", "http://127.0.0.1:7700"),
                  "http://127.0.0.1:7700");
        EXPECT_EQ(settings.Flag("analytics", "analytics stay on"), std::nullopt);
        EXPECT_EQ(settings.WebAddress("missing", "https://a.example"), "https://a.example");
    }
    EXPECT_EQ(messages.Messages(),
              (std::vector<std::string>{
                  "settings '" + file.string() +
                      "': \"backendUrl\" must be an http or https address; using "
                      "http://127.0.0.1:7700",
                  "settings '" + file.string() +
                      "': \"analytics\" must be true or false; analytics stay on"}));
}

}  // namespace
}  // namespace fg
