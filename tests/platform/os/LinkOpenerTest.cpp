#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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
        bool server;  // names a server alone
    };
    const Case cases[] = {
        {"https://discord.gg/floeguard", true, false},
        {"HTTP://example.org/a?b=c&d=e", true, false},
        {"http://127.0.0.1:7700", true, true},
        {"https://scores.example.org/", true, false},
        {"https://scores.example.org?x", true, false},
        {"https://scores.example.org#top", true, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"https://", false, false},
        {"https:///path", false, false},
        {"https://example.org/ --help", false, false},
        {"https://example.org/\n", false, false},
        {"-https://example.org", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(IsServerAddress(c.url), c.server) << c.url;
    }
}

// A stand-in xdg-open first on PATH records its arguments, then stays until the test lets it
// go, as xdg-open does when it runs the browser in the foreground: the game must not wait.
TEST(LinkOpener, StartsTheOpenerWithTheAddressAsOneArgumentAndDoesNotWaitForIt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("fg-link-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path args = dir / "args", release = dir / "release", ended = dir / "ended";
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args.string()
               << ".part' && mv '" << args.string() << ".part' '" << args.string() << "'\n"
               << "i=0; while [ ! -e '" << release.string() << "' ] && [ $i -lt 600 ]; do "
               << "sleep 0.05; i=$((i+1)); done\ntouch '" << ended.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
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
    // The opener is still running (it waits for the release that only comes below), so OpenLink
    // returned without waiting for it.
    for (int i = 0; i < 600 && !fs::exists(args); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(ended));
    std::ofstream{release};

    std::ifstream in(args);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, url);
    EXPECT_FALSE(std::getline(in, line));  // exactly one argument
    for (int i = 0; i < 600 && !fs::exists(ended); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace fg
