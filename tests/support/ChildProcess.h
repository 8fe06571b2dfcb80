#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fg::test {

// An executable run as a child process, its stdout and stderr read together line by line. A
// child still running when this ends is killed.
class ChildProcess {
  public:
    ChildProcess(std::string executable, std::vector<std::string> arguments) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            arguments.insert(arguments.begin(), std::move(executable));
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
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        fclose(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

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

}  // namespace fg::test
