/*
 * Checks where the link settings are looked up and which links come out of a given file content.
 * The fixture lays out a scratch directory like a config directory; tests either pass its file to
 * LoadFrom or point XDG_CONFIG_HOME at it and call Load. Messages are captured because a bad file
 * does not stop the load: the default link stays and a message names the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Scripts/UI/Game/SocialLinks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

class SocialLinksTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("fg-links-" + std::to_string(::getpid()));
    fs::path file = dir / "floeguard" / "settings.json";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the content is on file before
    // the next load; opening it also cuts off the previous case's content.
    void Write(const std::string& content) { std::ofstream(file) << content; }
};

TEST_F(SocialLinksTest, SettingsFileFollowsTheConfigDirectory) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG path is used; unset, empty and relative ones fall back to .config under
    // HOME. With neither usable, the result is an empty path.
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/floeguard/settings.json"},
        {nullptr, "/home/p", "/home/p/.config/floeguard/settings.json"},
        {"", "/home/p", "/home/p/.config/floeguard/settings.json"},
        {"relative/cfg", "/home/p", "/home/p/.config/floeguard/settings.json"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv home("HOME", c.home);
        // A null pointer must not reach the std::string constructor, and nullopt keeps "unset"
        // apart from the empty string.
        ScopedEnv xdg("XDG_CONFIG_HOME",
                      c.xdg != nullptr ? std::optional<std::string>(c.xdg) : std::nullopt);
        EXPECT_EQ(SocialLinks::SettingsFile(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST_F(SocialLinksTest, MissingFileGivesTheDefaultsQuietly) {
    fs::remove(file);
    test::LogCapture messages;
    SocialLinks links = SocialLinks::LoadFrom(file);
    EXPECT_EQ(messages.Text(), "");
    EXPECT_EQ(links.discordInvite, "https://discord.gg/floeguard");
    EXPECT_EQ(links.twitterProfile, "https://x.com/floeguardgame");
}

TEST_F(SocialLinksTest, FileSetsEachLinkAndBadValuesFallBackWithAMessage) {
    struct Case {
        const char* content;
        const char* discord;
        const char* twitter;
        const char* message;  // empty: none
    };
    // An unknown key such as "volume" is ignored and a missing key gives its default silently.
    // Broken JSON loses even the link that was readable before the break.
    const Case cases[] = {
        {R"({"discordInvite": "https://discord.gg/abc", "twitterProfile": "https://x.com/us",
             "volume": 3})",
         "https://discord.gg/abc", "https://x.com/us", ""},
        {R"({"twitterProfile": "https://x.com/us"})", "https://discord.gg/floeguard",
         "https://x.com/us", ""},
        {R"({"discordInvite": 5})", "https://discord.gg/floeguard", "https://x.com/floeguardgame",
         "\"discordInvite\" must be an http or https address"},
        {R"({"twitterProfile": "file:///etc/passwd"})", "https://discord.gg/floeguard",
         "https://x.com/floeguardgame", "\"twitterProfile\" must be an http or https address"},
        {R"({"discordInvite": "https://discord.gg/abc",)", "https://discord.gg/floeguard",
         "https://x.com/floeguardgame", "is not valid JSON"},
        {"", "https://discord.gg/floeguard", "https://x.com/floeguardgame", "is not valid JSON"},
        {R"(["https://discord.gg/abc"])", "https://discord.gg/floeguard",
         "https://x.com/floeguardgame", "must hold a JSON object"},
    };
    for (const Case& c : cases) {
        Write(c.content);
        // Created anew for each case and before the load, so it holds that case's messages alone.
        test::LogCapture messages;
        SocialLinks links = SocialLinks::LoadFrom(file);
        const std::string err = messages.Text();
        EXPECT_EQ(links.discordInvite, c.discord) << c.content;
        EXPECT_EQ(links.twitterProfile, c.twitter) << c.content;
        if (*c.message == 0) {
            EXPECT_EQ(err, "") << c.content;
        } else {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        }
    }
}

TEST_F(SocialLinksTest, LoadReadsTheUsersSettingsFile) {
    // The file sits at floeguard/settings.json below dir, so dir takes the place of the config
    // directory.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.string());
    Write(R"({"discordInvite": "https://discord.gg/abc"})");
    EXPECT_EQ(SocialLinks::Load().discordInvite, "https://discord.gg/abc");
}

}  // namespace
}  // namespace fg
