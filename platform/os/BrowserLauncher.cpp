#include "platform/os/BrowserLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/util/Log.h"

extern char** environ;

namespace fg {

bool StartBrowser(const std::string& url) {
    // The address is one argument of its own, so nothing in it is ever interpreted.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::Warn("cannot start xdg-open: {}", std::strerror(error));
        return false;
    }
    // xdg-open may run the browser in the foreground and last as long as it does: the game never
    // waits for it. A thread of its own reaps it whenever it ends, so no zombie is left.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace fg
