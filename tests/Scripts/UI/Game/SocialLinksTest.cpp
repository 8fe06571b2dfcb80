/*
 * Checks which address each of the two social links gets from a settings file, and what is logged
 * when a value cannot be used. Every case writes its JSON to the same temporary file, starts a
 * fresh log capture, reads the file and then asks for the links three times from the one settings
 * object. The capture has to exist before the read, so that messages from the read and from the
 * lookups both land in it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scripts/UI/Game/SocialLinks.h"
#include "platform/os/SettingsFile.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

TEST(SocialLinks, EachLinkComesFromTheSettingsAndABadOneIsReportedOnceAndDefaulted) {
    EXPECT_EQ(SocialLinks::From(nullptr).discordInvite, "https://discord.gg/floeguard");
    EXPECT_EQ(SocialLinks::From(nullptr).twitterProfile, "https://x.com/floeguardgame");

    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    fs::path file =
        fs::temp_directory_path() / ("fg-links-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* content;
        const char* discord;
        const char* twitter;
        const char* message;  // empty: none
    };
    const Case cases[] = {
        {R"({"discordInvite": "https://discord.gg/abc", "twitterProfile": "https://x.com/us",
             "volume": 3})",
         "https://discord.gg/abc", "https://x.com/us", ""},
        {R"({"twitterProfile": "https://x.com/us"})", "https://discord.gg/floeguard",
         "https://x.com/us", ""},
        {R"({"discordInvite": 5})", "https://discord.gg/floeguard", "https://x.com/floeguardgame",
         "\"discordInvite\" must be an http or https address; using https://discord.gg/floeguard"},
        {R"({"twitterProfile": "file:///etc/passwd"})", "https://discord.gg/floeguard",
         "https://x.com/floeguardgame", "\"twitterProfile\" must be an http or https address"},
    };
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it again truncates what the previous case wrote.
        std::ofstream(file) << c.content;
        test::LogCapture messages;
        SettingsFile settings = SettingsFile::Read(file);
        for (int press = 0; press < 3; ++press) {
            SocialLinks links = SocialLinks::From(&settings);
            EXPECT_EQ(links.discordInvite, c.discord) << c.content;
            EXPECT_EQ(links.twitterProfile, c.twitter) << c.content;
        }
        if (*c.message == 0) {
            EXPECT_EQ(messages.Text(), "") << c.content;
        } else {
            // Three lookups must leave one message in all, and it has to name both the bad key and
            // the file.
            ASSERT_EQ(messages.Messages().size(), 1u) << messages.Text();
            EXPECT_TRUE(messages.Contains(c.message)) << messages.Text();
            EXPECT_TRUE(messages.Contains(file.string())) << messages.Text();
        }
    }
    fs::remove(file);
}

}  // namespace
}  // namespace fg
