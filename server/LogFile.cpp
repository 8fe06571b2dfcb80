#include "server/LogFile.h"

#include "platform/util/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fg::server {

bool LogFile::Open() {
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) {
        log::Error("cannot open the log {}: {}", path_, std::strerror(errno));
        return false;
    }
    // dup2 swaps the file under stderr in one step, so a line written meanwhile by another
    // thread lands whole in the old file or the new one.
    bool moved = dup2(fd, STDERR_FILENO) >= 0;
    int error = errno;
    close(fd);
    if (!moved)
        log::Error("cannot write the log to {}: {}", path_, std::strerror(error));
    return moved;
}

}  // namespace fg::server
