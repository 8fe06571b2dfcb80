/*
 * Checks which addresses count as web links and how they are handed to the desktop's opener. The
 * second test puts its own xdg-open script at the front of PATH, opens a link through it and reads
 * back the arguments the script wrote down.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/LinkOpener.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fg {
namespace {

TEST(LinkOpener, OnlyWebAddressesPass) {
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme is matched without regard to case and must come first, a host must follow it, and
    // spaces or line breaks are refused anywhere.
    const Case cases[] = {
        {"https://discord.gg/floeguard", true},
        {"HTTP://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/ --help", false},
        {"https://example.org/\n", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
    }
}

// A fake xdg-open first on PATH records the arguments it was given.
TEST(LinkOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("fg-link-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path log = dir / "args";
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string()
               << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Full of characters a shell would act on, so the text only arrives unchanged if no shell
    // parses it.
    const std::string url = "https://example.org/a;touch$(x)&b='c'";
    {
        const char* oldPath = std::getenv("PATH");
        ScopedEnv path("PATH", dir.string() + ":" + (oldPath != nullptr ? oldPath : ""));
        test::LogCapture messages;
        EXPECT_TRUE(OpenLink(url));
        EXPECT_FALSE(OpenLink("file:///etc/passwd"));
        EXPECT_EQ(messages.Messages(),
                  std::vector<std::string>{
                      "not opening 'file:///etc/passwd': only http and https links are opened"});
    }

    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, url);
    EXPECT_FALSE(std::getline(in, line));  // exactly one argument
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fg
