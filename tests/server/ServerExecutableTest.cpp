/*
 * Runs the built server program as a child process and judges it from outside, by its output, its
 * answers over HTTP, its log file and its exit status. A test that needs a live server gives it
 * port 0 and a scratch SQLite database, waits for the text that says it is listening, and from
 * then on steers it with requests and signals. The refusal checks read a process's output to the
 * end and compare its message and exit code with what is expected.
 */
#include "Version.h"
#include "tests/server/HttpTestClient.h"
#include "tests/server/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace fg::server {
namespace {

// The real floeguard-server as a child process, its output read line by line.
class ServerProcess : public test::ChildProcess {
  public:
    explicit ServerProcess(std::vector<std::string> arguments)
        : ChildProcess(FG_SERVER_EXECUTABLE, std::move(arguments)) {}
};

TEST(ServerExecutableTest, ServesUntilSigtermThenStopsCleanly) {
    ScratchDatabase database(Engine::Sqlite);
    // Port 0 lets the system pick a free port, so test runs at the same time cannot collide; the
    // number has to be read back from the output.
    ServerProcess server({"--port", "0", "--database", database.url()});
    std::uint16_t port = 0;
    std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // Reads up to the listening line and no further, so later lines are left for Rest(). If the
    // output ends first, port keeps its 0 and the assertion below stops the test before a client
    // is made.
    while (auto line = server.Line()) {
        std::smatch match;
        if (std::regex_search(*line, match, listening)) {
            port = static_cast<std::uint16_t>(std::stoi(match[1]));
            break;
        }
    }
    ASSERT_NE(port, 0);
    HttpTestClient client(port);
    EXPECT_EQ(client.Send(boost::beast::http::verb::get, "/v1/health").result_int(), 200u);
    auto player = wire::ParsePlayerCredentials(
        client.Send(boost::beast::http::verb::post, "/v1/players").body());
    ASSERT_TRUE(player);
    server.Signal(SIGTERM);
    std::string rest = server.Rest();
    EXPECT_EQ(server.ExitCode(), 0) << rest;
    EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
    EXPECT_NE(rest.find("POST /v1/players 201"), std::string::npos) << rest;
    // The sign-up answer carries the secret to the player, and the log of that request must not
    // repeat it.
    EXPECT_EQ(rest.find(player->secret), std::string::npos) << rest;

    ServerProcess stats({"stats", "--database", database.url()});
    std::string summary = stats.Rest();
    EXPECT_EQ(stats.ExitCode(), 0) << summary;
    EXPECT_NE(summary.find("Runs per day"), std::string::npos) << summary;
}

// logrotate renames the log and sends SIGHUP: later lines go to a fresh file of the old name.
TEST(ServerExecutableTest, ReopensItsLogOnSighup) {
    ScratchDatabase database(Engine::Sqlite);
    std::filesystem::path log = database.directory() / "server.log";
    std::filesystem::path rotated = database.directory() / "server.log.1";
    auto read = [](const std::filesystem::path& path) {
        // A file that does not exist yet reads as an empty string, so the new log can be polled
        // before the server has made it.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Until `text` is in the log (or a bound for a hung server runs out).
    auto await = [&](const std::filesystem::path& path, const std::string& text) {
        // At most 500 rounds of 20 ms, about 10 seconds. The text is returned either way, so a
        // failed check can print what the log did hold.
        for (int i = 0; i < 500 && read(path).find(text) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return read(path);
    };
    ServerProcess server({"--port", "0", "--database", database.url(), "--log", log.string()});
    std::smatch match;
    std::string started = await(log, "listening on");
    std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // match points into started, so that string has to outlive the use of match[1] below.
    ASSERT_TRUE(std::regex_search(started, match, listening)) << started;
    HttpTestClient client(static_cast<std::uint16_t>(std::stoi(match[1])));
    namespace http = boost::beast::http;
    EXPECT_EQ(client.Send(http::verb::get, "/v1/health?before").result_int(), 200u);
    // The rename comes before the signal: the server's open file stays the same file under its new
    // name, so lines written until the reopen land in server.log.1.
    std::filesystem::rename(log, rotated);
    server.Signal(SIGHUP);
    // Without this wait the second request could be logged before the reopen, and its line would
    // end up in the rotated file.
    await(log, "log reopened");
    EXPECT_EQ(client.Send(http::verb::get, "/v1/health?after").result_int(), 200u);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.ExitCode(), 0);
    std::string before = read(rotated), after = read(log);
    EXPECT_NE(before.find("/v1/health?before"), std::string::npos) << before;
    EXPECT_EQ(before.find("/v1/health?after"), std::string::npos) << before;
    EXPECT_NE(after.find("/v1/health?after"), std::string::npos) << after;
    EXPECT_NE(after.find("stopped"), std::string::npos) << after;
}

TEST(ServerExecutableTest, ExplainsItsOptionsAndRefusesBadOnes) {
    // A named string, because the table keeps just the pointer from c_str(), which must stay valid
    // through the loop.
    const std::string version = std::string("floeguard-server ") + kVersion;
    struct Case {
        std::vector<std::string> arguments;
        // 0 for help and version, 1 for the database of an unknown kind, 2 for the other rows,
        // where options or settings are refused.
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "usage: floeguard-server"},
        {{"--version"}, 0, version.c_str()},
        {{"--port", "0", "--assets", "/nonexistent/fg-assets"},
         2,
         "cannot verify runs: no asset folder at /nonexistent/fg-assets (from --assets)"},
        {{"--config", "/nonexistent/fg.conf"}, 2, "cannot read the settings file"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--port", "70000"}, 2, "bad value '70000' for --port"},
        {{"--player-limit", "5"}, 2, "bad value '5' for --player-limit"},
        {{"--port"}, 2, "--port needs a value"},
        {{"--database", "mysql://x", "--port", "0"}, 1, "unknown database"},
        {{"verify", "--database", "sqlite:/nonexistent/fg.db"},
         2,
         "verify: verification workers take runs from PostgreSQL"},
        {{"--verify", "workers", "--database", "sqlite:/nonexistent/fg.db", "--port", "0"},
         2,
         "--verify workers: verification workers take runs from PostgreSQL"},
        {{"--verify", "sometimes"}, 2, "bad value 'sometimes' for --verify"},
        {{"admin", "ban", "5f0c'; DROP TABLE players; --"}, 2, "admin ban needs a player id"},
        {{"admin", "expire-events", "--older-than", "0d"}, 2, "'0d' is no age"},
        {{"admin", "purge"}, 2, "admin needs one of erase, ban, unban, list or expire-events"},
    };
    for (const Case& c : cases) {
        ServerProcess process(c.arguments);
        std::string output = process.Rest();
        EXPECT_EQ(process.ExitCode(), c.exitCode) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

// The service's settings file: options a line, comments, and the command line over the file; a
// line that is not one option and its value stops the start, naming the line.
TEST(ServerExecutableTest, ReadsASettingsFileThatTheCommandLineOverrides) {
    ScratchDatabase database(Engine::Sqlite);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fg-server-conf-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(dir / "good.conf") << "# the service's settings\n\nport 0\ndatabase "
                                     << database.url() << "\nthreads 2  # a comment\n";
    std::ofstream(dir / "bad.conf") << "port 0\nthreads\n";

    ServerProcess server({"--config", (dir / "good.conf").string(), "--threads", "3"});
    std::string listening;
    while (auto line = server.Line()) {
        if (line->find("listening on") != std::string::npos) {
            listening = *line;
            break;
        }
    }
    EXPECT_NE(listening.find("with 3 threads"), std::string::npos) << listening;
    server.Signal(SIGTERM);
    server.Rest();
    EXPECT_EQ(server.ExitCode(), 0);

    ServerProcess refused({"--config", (dir / "bad.conf").string()});
    std::string output = refused.Rest();
    EXPECT_EQ(refused.ExitCode(), 2) << output;
    // The second entry of the bad file is a name without a value, and the 2 after the file name
    // points at it.
    EXPECT_NE(output.find("bad.conf:2: expected one option name and its value"), std::string::npos)
        << output;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fg::server
