#pragma once

#include <string>

namespace fg::server {

// The server's log written to a file instead of the stderr it was given. Reopening makes a fresh
// file once logrotate has renamed the old one (SIGHUP); the log lines go to stderr throughout,
// which now names the file.
class LogFile {
  public:
    explicit LogFile(std::string path) : path_(std::move(path)) {}

    // False, after saying why on the old stderr, when the file cannot be opened.
    bool Open();

  private:
    std::string path_;
};

}  // namespace fg::server
