#include "tests/server/HttpTestClient.h"
#include "tests/server/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

namespace fg::server {
namespace {

// The real floeguard-server as a child process, its stderr read line by line.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> arguments) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            arguments.insert(arguments.begin(), FG_SERVER_EXECUTABLE);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        output_ = fdopen(pipeEnds[0], "r");
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        fclose(output_);
    }

    // The next line of output, or nothing once the process closed it.
    std::optional<std::string> Line() {
        char buffer[1024];
        if (!fgets(buffer, sizeof buffer, output_))
            return std::nullopt;
        return std::string(buffer);
    }
    std::string Rest() {
        std::string text;
        while (auto line = Line())
            text += *line;
        return text;
    }
    void Signal(int signal) { kill(pid_, signal); }
    int ExitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool exited_ = false;
};

TEST(ServerExecutableTest, ServesUntilSigtermThenStopsCleanly) {
    ScratchDatabase database(Engine::Sqlite);
    ServerProcess server({"--port", "0", "--database", database.url()});
    std::uint16_t port = 0;
    std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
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
    EXPECT_EQ(rest.find(player->secret), std::string::npos) << rest;

    ServerProcess stats({"stats", "--database", database.url()});
    std::string summary = stats.Rest();
    EXPECT_EQ(stats.ExitCode(), 0) << summary;
    EXPECT_NE(summary.find("Runs per day"), std::string::npos) << summary;
}

TEST(ServerExecutableTest, ExplainsItsOptionsAndRefusesBadOnes) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--help"}, 0, "usage: floeguard-server"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--port", "70000"}, 2, "bad value '70000' for --port"},
        {{"--player-limit", "5"}, 2, "bad value '5' for --player-limit"},
        {{"--port"}, 2, "--port needs a value"},
        {{"--database", "mysql://x", "--port", "0"}, 1, "unknown database"},
    };
    for (const Case& c : cases) {
        ServerProcess process(c.arguments);
        std::string output = process.Rest();
        EXPECT_EQ(process.ExitCode(), c.exitCode) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace fg::server
